#pragma once

// The part of the resource-script language the program uses: MENU with POPUP and MENUITEM,
// ACCELERATORS, DIALOG with STYLE, CAPTION, FONT and its controls, ICON, CURSOR, and #include /
// #define of the identifier header.

#include "platform/resources/resource_error.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct MenuItemResource {
    std::string Text; // with its '&' mnemonic marks; a popup may begin with '\b'
    int Id = 0;
    bool IsPopup = false;
    bool IsSeparator = false;
    bool Checked = false;
    bool Grayed = false;
    std::vector<MenuItemResource> Items; // of a popup
};

struct MenuResource {
    std::string Name;
    std::vector<MenuItemResource> Items;
};

// One key of an ACCELERATORS table: a virtual key (VIRTKEY) or a character, with the modifiers
// that must be down (FALT, FCONTROL, FSHIFT) and the command it gives.
struct AcceleratorResource {
    int Key = 0;       // the virtual-key code, or the character's code
    uint8_t Flags = 0; // FVIRTKEY, FNOINVERT, FSHIFT, FCONTROL, FALT
    int Id = 0;
};

struct AcceleratorTableResource {
    std::string Name;
    std::vector<AcceleratorResource> Keys;
};

enum class ControlKind { Edit, Static, Button, ComboBox };

struct ControlResource {
    ControlKind Kind = ControlKind::Static;
    std::string Text;
    int Id = -1;
    int X = 0; // dialog units
    int Y = 0;
    int Width = 0;
    int Height = 0;
    uint32_t Style = 0; // the system's style bits (WS_TABSTOP, ES_AUTOHSCROLL, CBS_DROPDOWNLIST...)
};

struct DialogResource {
    std::string Name;
    int X = 0; // dialog units
    int Y = 0;
    int Width = 0;
    int Height = 0;
    uint32_t Style = 0;
    std::string Caption;
    int FontPointSize = 0;
    std::string FontName;
    std::vector<ControlResource> Controls; // in template order, which is the tab order
};

enum class ImageResourceKind { Icon, Cursor };

struct ImageResource {
    ImageResourceKind Kind = ImageResourceKind::Icon;
    std::string Name; // empty when the resource has a number
    int Number = 0;
    std::string File; // as written in the script, relative to it
};

struct ResourceScript {
    std::vector<MenuResource> Menus;
    std::vector<AcceleratorTableResource> AcceleratorTables;
    std::vector<DialogResource> Dialogs;
    std::vector<ImageResource> Images; // in script order

    // Names compare without regard to case.
    const MenuResource* FindMenu(std::string_view name) const;
    const AcceleratorTableResource* FindAccelerators(std::string_view name) const;
    const DialogResource* FindDialog(std::string_view name) const;
    const ImageResource* FindImage(ImageResourceKind kind, std::string_view name) const;
    const ImageResource* FindImage(ImageResourceKind kind, int number) const;
};

// Parses a script; on failure returns false and says where in error.
bool ParseResourceScript(std::string_view text, const std::string& fileName,
                         const IncludeReader& readInclude, ResourceScript& script,
                         ResourceError& error);
