/*
 * Turns the name of a system constant, as a resource script spells it, into its number. The names
 * and values stand in one fixed table, built at compile time from the platform's own definitions,
 * and a lookup walks it from the top until a name matches. A new constant needs only a new row.
 */
#include "platform/resources/resource_constants.h"

#include "platform/resources/window_styles.h"
#include "platform/win_api.h"

namespace {

struct SystemConstant {
    // Points at a string literal, so it stays valid for the whole run. Nothing ties the spelling
    // to the identifier beside it: a row with two different names would still compile.
    std::string_view Name;
    // 64 bits leave room for a style that uses bit 31, as WS_POPUP does on Windows, without it
    // turning negative.
    int64_t Value;
};

// The system's names a script may use without defining them.
constexpr SystemConstant SystemConstants[] = {
    {"WS_OVERLAPPED", WS_OVERLAPPED},
    {"WS_POPUP", WS_POPUP},
    {"WS_CHILD", WS_CHILD},
    {"WS_MINIMIZE", WS_MINIMIZE},
    {"WS_VISIBLE", WS_VISIBLE},
    {"WS_DISABLED", WS_DISABLED},
    {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS},
    {"WS_CLIPCHILDREN", WS_CLIPCHILDREN},
    {"WS_MAXIMIZE", WS_MAXIMIZE},
    {"WS_CAPTION", WS_CAPTION},
    {"WS_BORDER", WS_BORDER},
    {"WS_DLGFRAME", WS_DLGFRAME},
    {"WS_VSCROLL", WS_VSCROLL},
    {"WS_HSCROLL", WS_HSCROLL},
    {"WS_SYSMENU", WS_SYSMENU},
    {"WS_THICKFRAME", WS_THICKFRAME},
    {"WS_GROUP", WS_GROUP},
    {"WS_TABSTOP", WS_TABSTOP},
    {"WS_MINIMIZEBOX", WS_MINIMIZEBOX},
    {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
    {"DS_ABSALIGN", DS_ABSALIGN},
    {"DS_SYSMODAL", DS_SYSMODAL},
    {"DS_LOCALEDIT", DS_LOCALEDIT},
    {"DS_SETFONT", DS_SETFONT},
    {"DS_MODALFRAME", DS_MODALFRAME},
    {"DS_NOIDLEMSG", DS_NOIDLEMSG},
    {"ES_LEFT", ES_LEFT},
    {"ES_CENTER", ES_CENTER},
    {"ES_RIGHT", ES_RIGHT},
    {"ES_MULTILINE", ES_MULTILINE},
    {"ES_UPPERCASE", ES_UPPERCASE},
    {"ES_LOWERCASE", ES_LOWERCASE},
    {"ES_PASSWORD", ES_PASSWORD},
    {"ES_AUTOVSCROLL", ES_AUTOVSCROLL},
    {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
    {"ES_NOHIDESEL", ES_NOHIDESEL},
    {"ES_OEMCONVERT", ES_OEMCONVERT},
    {"ES_READONLY", ES_READONLY},
    {"SS_LEFT", SS_LEFT},
    {"SS_CENTER", SS_CENTER},
    {"SS_RIGHT", SS_RIGHT},
    {"SS_SIMPLE", SS_SIMPLE},
    {"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP},
    {"SS_NOPREFIX", SS_NOPREFIX},
    {"BS_PUSHBUTTON", BS_PUSHBUTTON},
    {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
    {"CBS_SIMPLE", CBS_SIMPLE},
    {"CBS_DROPDOWN", CBS_DROPDOWN},
    {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
    {"CBS_AUTOHSCROLL", CBS_AUTOHSCROLL},
    {"CBS_OEMCONVERT", CBS_OEMCONVERT},
    {"CBS_SORT", CBS_SORT},
    {"CBS_HASSTRINGS", CBS_HASSTRINGS},
    {"CBS_NOINTEGRALHEIGHT", CBS_NOINTEGRALHEIGHT},
    {"IDOK", IDOK},
    {"IDCANCEL", IDCANCEL},
    {"CM_MDIARRANGE", CM_MDIARRANGE},
    {"CM_MDITILE", CM_MDITILE},
    {"CM_MDICASCADE", CM_MDICASCADE},
    {"CM_MDICLOSEALL", CM_MDICLOSEALL},
    {"CM_MDICREATE", CM_MDICREATE},
    {"VK_LEFT", VK_LEFT},
    {"VK_RIGHT", VK_RIGHT},
};

} // namespace

std::optional<int64_t> SystemConstantValue(std::string_view name) {
    for (const SystemConstant& constant : SystemConstants) {
        // The match is exact and minds case: "WS_CHILD" is found, "ws_child" is not.
        if (constant.Name == name) {
            return constant.Value;
        }
    }
    // An unknown name gives nullopt rather than 0, so that a caller can tell it from a constant
    // whose value is zero.
    return std::nullopt;
}
