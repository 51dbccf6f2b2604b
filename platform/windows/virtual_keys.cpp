/*
 * Translates keys between Qt and virtual-key codes in both directions. Digits, letters and
 * function keys are worked out by arithmetic, the rest looked up in one table that serves both
 * ways. It also supplies the text a key types and the parameter of a key message.
 */
#include "platform/windows/virtual_keys.h"

namespace {

struct KeyCode {
    int Key;
    WPARAM VirtualKey;
};

// The order matters where a code appears twice, since the search from code to key takes the first
// match: 0x09 gives Key_Tab, not Key_Backtab, and 0x0D gives Key_Return, not Key_Enter.
constexpr KeyCode Keys[] = {
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},      {Qt::Key_Backtab, 0x09},
    {Qt::Key_Return, 0x0D},    {Qt::Key_Enter, 0x0D},    {Qt::Key_Shift, 0x10},
    {Qt::Key_Control, 0x11},   {Qt::Key_Alt, 0x12},      {Qt::Key_Pause, 0x13},
    {Qt::Key_CapsLock, 0x14},  {Qt::Key_Escape, 0x1B},   {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21},    {Qt::Key_PageDown, 0x22}, {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},      {Qt::Key_Left, 0x25},     {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},     {Qt::Key_Down, 0x28},     {Qt::Key_Print, 0x2C},
    {Qt::Key_Insert, 0x2D},    {Qt::Key_Delete, 0x2E},   {Qt::Key_Help, 0x2F},
    {Qt::Key_Asterisk, 0x6A},  {Qt::Key_Plus, 0xBB},     {Qt::Key_Comma, 0xBC},
    {Qt::Key_Minus, 0xBD},     {Qt::Key_Period, 0xBE},   {Qt::Key_Slash, 0xBF},
};

} // namespace

WPARAM VirtualKeyOf(const QKeyEvent* event) {
    const int key = event->key();
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
        return static_cast<WPARAM>(key); // the codes of digits and letters are their ASCII
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        // F5 is four after F1, so it gives 0x74.
        return static_cast<WPARAM>(0x70 + (key - Qt::Key_F1));
    }
    for (const KeyCode& code : Keys) {
        if (code.Key == key) {
            return code.VirtualKey;
        }
    }
    // 0 means the key has no code here.
    return 0;
}

int QtKeyOf(WPARAM virtualKey) {
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z')) {
        return static_cast<int>(virtualKey);
    }
    // 24 codes, F1 to F24: 0x74 gives F5 back.
    if (virtualKey >= 0x70 && virtualKey <= 0x87) {
        return Qt::Key_F1 + static_cast<int>(virtualKey - 0x70);
    }
    for (const KeyCode& code : Keys) {
        if (code.VirtualKey == virtualKey) {
            return code.Key;
        }
    }
    return Qt::Key_unknown;
}

QString KeyText(WPARAM virtualKey) {
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z')) {
        // Letter codes are capitals, so 0x41 gives "a"; digits are unchanged.
        return QString(QChar::fromLatin1(static_cast<char>(virtualKey)).toLower());
    }
    switch (virtualKey) {
    case 0x08:
    case 0x09:
    case 0x0D:
    case 0x1B:
    case 0x20:
        return QString(QChar::fromLatin1(static_cast<char>(virtualKey)));
    // Other keys give no text, punctuation included, even those the table knows.
    default:
        return {};
    }
}

LPARAM KeyMessageLParam(const QKeyEvent* event, bool release) {
    // A first press gives 1, an auto-repeat 0x40000001 and a release 0xC0000001.
    uint32_t value = 1;
    if (event->isAutoRepeat() || release) {
        value |= KeyWasDown;
    }
    if (release) {
        value |= 1u << 31;
    }
    return static_cast<LPARAM>(value);
}
