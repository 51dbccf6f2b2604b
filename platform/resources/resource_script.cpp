/*
 * Parses a resource script into menus, accelerator tables, dialogs and image references by
 * recursive descent with one token of lookahead. Advance fetches tokens from the lexer and carries
 * out directives on the way, so the grammar methods do not see #include or #define. Resource reads
 * a name and a type, then hands over to the method for that type, which adds its result to the
 * script once it is complete. Numbers go through Expression, which resolves names from the
 * script's defines and the system constants. The first error ends the parse, and
 * ParseResourceScript then leaves the caller's script as it was.
 */
#include "platform/resources/resource_script.h"

#include "platform/resources/resource_constants.h"
#include "platform/resources/resource_lexer.h"
#include "platform/resources/window_styles.h"
#include "platform/win_api.h"

#include <map>

namespace {

// Bounds nested popups, parentheses and unary operators, so no input recurses without limit.
constexpr int MaxNesting = 64;

// Changes ASCII letters alone and ignores the locale, so keywords and resource names compare the
// same on every machine.
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Upper(a[i]) != Upper(b[i])) {
            return false;
        }
    }
    return true;
}

// Words a token for the "found ..." half of an error message; a string's content is left out.
std::string Describe(const ResourceToken& token) {
    switch (token.Kind) {
    case ResourceTokenKind::End:
        return "the end of the file";
    case ResourceTokenKind::EndOfLine:
        return "the end of the line";
    case ResourceTokenKind::Identifier:
    case ResourceTokenKind::Punct:
        return "'" + token.Text + "'";
    case ResourceTokenKind::Number:
        return "the number " + std::to_string(token.Number);
    case ResourceTokenKind::String:
        return "a string";
    case ResourceTokenKind::Directive:
        return "#" + token.Text;
    }
    return "something unexpected";
}

// How a control statement reads and what it makes.
struct ControlForm {
    std::string_view Keyword;
    ControlKind Kind;
    // Whether a text and a comma come before the id; EDITTEXT and COMBOBOX start with the id.
    bool HasText;
    uint32_t DefaultStyle; // besides WS_CHILD | WS_VISIBLE
};

// Control puts these bits in place before it reads a statement's own style, so a script can drop
// one with NOT, such as NOT WS_BORDER on an EDITTEXT.
constexpr ControlForm ControlForms[] = {
    {"LTEXT", ControlKind::Static, true, SS_LEFT | WS_GROUP},
    {"RTEXT", ControlKind::Static, true, SS_RIGHT | WS_GROUP},
    {"CTEXT", ControlKind::Static, true, SS_CENTER | WS_GROUP},
    {"PUSHBUTTON", ControlKind::Button, true, BS_PUSHBUTTON | WS_TABSTOP},
    {"DEFPUSHBUTTON", ControlKind::Button, true, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {"EDITTEXT", ControlKind::Edit, false, ES_LEFT | WS_BORDER | WS_TABSTOP},
    {"COMBOBOX", ControlKind::ComboBox, false, CBS_SIMPLE | WS_TABSTOP},
};

// Class names accepted by the general CONTROL statement, which gives its kind as a string instead
// of by keyword.
struct ControlClass {
    std::string_view Name;
    ControlKind Kind;
};

constexpr ControlClass ControlClasses[] = {
    {"EDIT", ControlKind::Edit},
    {"STATIC", ControlKind::Static},
    {"BUTTON", ControlKind::Button},
    {"COMBOBOX", ControlKind::ComboBox},
};

struct AcceleratorOption {
    std::string_view Keyword;
    uint8_t Flag;
};

// ASCII has no bit because it is the state without FVIRTKEY; writing it is accepted and does not
// undo a VIRTKEY given beside it.
constexpr AcceleratorOption AcceleratorOptions[] = {
    {"VIRTKEY", FVIRTKEY}, {"ASCII", 0},          {"NOINVERT", FNOINVERT},
    {"SHIFT", FSHIFT},     {"CONTROL", FCONTROL}, {"ALT", FALT},
};

// Words accepted between a resource's type and its body; Resource skips them and records nothing.
constexpr std::string_view MemoryOptions[] = {"PRELOAD",     "LOADONCALL", "FIXED", "MOVEABLE",
                                              "DISCARDABLE", "PURE",       "IMPURE"};

// A reading method starts with Tok on the first token of its construct and, on success, leaves Tok
// on the first token after it. On failure it returns false with Error filled in, and callers pass
// that straight up.
class Parser {
public:
    Parser(std::string_view text, const std::string& fileName, const IncludeReader& readInclude,
           ResourceScript& script, ResourceError& error)
        : Lexer(text, fileName, readInclude), Script(script), Error(error) {}

    // Loads the first token before the loop, since Resource expects Tok to be set already.
    bool Run() {
        if (!Advance()) {
            return false;
        }
        while (Tok.Kind != ResourceTokenKind::End) {
            if (!Resource()) {
                return false;
            }
        }
        return true;
    }

private:
    // Returns false so that a caller can report and leave in one statement. The token passed as at
    // decides which file and line the error names.
    bool Fail(const ResourceToken& at, std::string message) {
        Error.File = Lexer.FileName(at.File);
        Error.Line = at.Line;
        Error.Message = std::move(message);
        return false;
    }
    bool Fail(std::string message) { return Fail(Tok, std::move(message)); }
    bool Unexpected(const std::string& expected) {
        return Fail("expected " + expected + ", found " + Describe(Tok));
    }

    // The next token, with any directives before it carried out.
    bool Advance() {
        // A loop, so a long run of directives does not deepen the stack. After an #include it goes
        // round again and gets the first token of the included file.
        for (;;) {
            if (!Lexer.Next(Tok, LineMode, Error)) {
                return false;
            }
            if (Tok.Kind != ResourceTokenKind::Directive) {
                return true;
            }
            // Directive calls Advance itself, but in line mode the lexer yields no Directive
            // token, so this does not nest.
            if (!Directive()) {
                return false;
            }
        }
    }

    bool IsKeyword(std::string_view keyword) const {
        return Tok.Kind == ResourceTokenKind::Identifier && EqualsNoCase(Tok.Text, keyword);
    }
    bool IsPunct(char c) const {
        return Tok.Kind == ResourceTokenKind::Punct && Tok.Text.size() == 1 && Tok.Text[0] == c;
    }
    // Both spellings are taken at either end and are not paired: a block opened with '{' may be
    // closed with END.
    bool IsBlockStart() const { return IsKeyword("BEGIN") || IsPunct('{'); }
    bool IsBlockEnd() const { return IsKeyword("END") || IsPunct('}'); }

    bool ExpectComma() {
        if (!IsPunct(',')) {
            return Unexpected("','");
        }
        return Advance();
    }

    bool ReadString(std::string& value, const std::string& what) {
        if (Tok.Kind != ResourceTokenKind::String) {
            return Unexpected(what);
        }
        value = Tok.Text;
        return Advance();
    }

    bool Directive() {
        // A copy, because reading the operands overwrites Tok while the directive's name and
        // position are still needed.
        const ResourceToken at = Tok;
        LineMode = true;
        bool ok = false;
        if (at.Text == "include") {
            ok = IncludeDirective(at);
        } else if (at.Text == "define") {
            ok = DefineDirective();
        } else {
            ok = Fail(at, "unknown directive #" + at.Text);
        }
        // Reset on failure as well as success, and before Advance asks for the next token, which
        // must again cross line ends and recognise directives.
        LineMode = false;
        return ok;
    }

    bool IncludeDirective(const ResourceToken& at) {
        if (!Advance()) {
            return false;
        }
        if (Tok.Kind != ResourceTokenKind::String) {
            return Unexpected("a quoted file name after #include");
        }
        const std::string name = Tok.Text;
        if (!Advance()) {
            return false;
        }
        if (Tok.Kind != ResourceTokenKind::EndOfLine) {
            return Unexpected("the end of the line after #include");
        }
        // The line has been consumed up to its end by now, so the including file resumes on the
        // next line. Errors point at the directive itself.
        return Lexer.Include(name, at, Error);
    }

    // The value is worked out at once, not when the name is used, so it can refer to earlier
    // defines and system constants but not to later ones.
    bool DefineDirective() {
        if (!Advance()) {
            return false;
        }
        if (Tok.Kind != ResourceTokenKind::Identifier) {
            return Unexpected("a name after #define");
        }
        const ResourceToken nameToken = Tok;
        if (!Advance()) {
            return false;
        }
        std::optional<int64_t> value;
        if (Tok.Kind != ResourceTokenKind::EndOfLine) {
            int64_t number = 0;
            if (!Expression(number, 0)) {
                return false;
            }
            if (Tok.Kind != ResourceTokenKind::EndOfLine) {
                return Unexpected("the end of the line after the value of " + nameToken.Text);
            }
            value = number;
        }
        // Repeating a define with an equal value is harmless, which lets a header be included
        // twice: 16 and 0x10 agree, 16 and 17 do not. A define without a value differs from one
        // with any value, even 0.
        const auto [it, inserted] = Defines.try_emplace(nameToken.Text, value);
        if (!inserted && it->second != value) {
            return Fail(nameToken, "'" + nameToken.Text + "' redefined with another value");
        }
        return true;
    }

    // The script's own defines come first and so hide a system constant of the same name. Unlike
    // keywords, defined names are matched with their case.
    bool Lookup(const ResourceToken& name, int64_t& value) {
        if (const auto it = Defines.find(name.Text); it != Defines.end()) {
            if (!it->second) {
                return Fail(name, "'" + name.Text + "' is defined without a value");
            }
            value = *it->second;
            return true;
        }
        if (const std::optional<int64_t> constant = SystemConstantValue(name.Text)) {
            value = *constant;
            return true;
        }
        return Fail(name, "unknown identifier '" + name.Text + "'");
    }

    // Terms joined by '|'; a term "NOT x" clears the bits of x from what the terms before it
    // (and the value passed in, a statement's default style) have set.
    bool Expression(int64_t& value, int depth) {
        // The result builds on what value holds on entry, so callers set it first: zero for a
        // plain number, the default bits for a style. Starting from 0, "7 | NOT 2 | 8" gives 7,
        // then 5, then 13.
        for (;;) {
            const bool clear = IsKeyword("NOT");
            if (clear && !Advance()) {
                return false;
            }
            int64_t term = 0;
            if (!Unary(term, depth)) {
                return false;
            }
            value = clear ? (value & ~term) : (value | term);
            if (!IsPunct('|')) {
                return true;
            }
            if (!Advance()) {
                return false;
            }
        }
    }

    bool Unary(int64_t& value, int depth) {
        // Signs and parentheses both add to depth, while terms joined by '|' are read in a loop
        // and do not.
        if (depth > MaxNesting) {
            return Fail("expression nested too deeply");
        }
        if (IsPunct('-') || IsPunct('~')) {
            const bool negate = IsPunct('-');
            if (!Advance() || !Unary(value, depth + 1)) {
                return false;
            }
            // Works on 64 bits; a style is cut to 32 later, so ~0x10 is -17 here and ends as
            // 0xFFFFFFEF.
            value = negate ? -value : ~value;
            return true;
        }
        if (IsPunct('(')) {
            // Expression adds to the value it is given, so a parenthesis starts from zero; a NOT
            // inside it clears bits set within the same parenthesis and no others.
            value = 0;
            if (!Advance() || !Expression(value, depth + 1)) {
                return false;
            }
            if (!IsPunct(')')) {
                return Unexpected("')'");
            }
            return Advance();
        }
        if (Tok.Kind == ResourceTokenKind::Number) {
            value = Tok.Number;
            return Advance();
        }
        if (Tok.Kind == ResourceTokenKind::Identifier) {
            // The name must be looked up before Advance replaces Tok, which Lookup receives by
            // reference.
            return Lookup(Tok, value) && Advance();
        }
        return Unexpected("a number or a name");
    }

    bool Integer(int& value) {
        int64_t number = 0;
        if (!Expression(number, 0)) {
            return false;
        }
        // Keeps the low 32 bits, so -1 and 0xFFFFFFFF both become -1.
        value = static_cast<int>(number);
        return true;
    }

    // Comma-separated numbers, such as a position and a size.
    bool Integers(std::initializer_list<int*> values) {
        // Fills the targets in the order listed, with a comma required between numbers but not
        // before the first or after the last.
        bool first = true;
        for (int* value : values) {
            if (!first && !ExpectComma()) {
                return false;
            }
            first = false;
            if (!Integer(*value)) {
                return false;
            }
        }
        return true;
    }

    bool OpenBlock(int& openLine) {
        if (!IsBlockStart()) {
            return Unexpected("BEGIN");
        }
        // Kept for MissingEnd, which is noticed at the end of the file, far from the BEGIN that
        // caused it.
        openLine = Tok.Line;
        return Advance();
    }

    bool MissingEnd(int openLine) {
        return Fail("missing END for the BEGIN of line " + std::to_string(openLine));
    }

    // A BEGIN ... END block, its items read one at a time by readItem.
    template <class ReadItem> bool Block(ReadItem readItem) {
        // readItem must consume at least one token or return false, or this loop would not end. It
        // is called with Tok on the first token of the item; an empty block is accepted.
        int openLine = 0;
        if (!OpenBlock(openLine)) {
            return false;
        }
        for (;;) {
            if (Tok.Kind == ResourceTokenKind::End) {
                return MissingEnd(openLine);
            }
            if (IsBlockEnd()) {
                return Advance();
            }
            if (!readItem()) {
                return false;
            }
        }
    }

    bool Resource() {
        // Copied, as the name is interpreted after the type and options have been read, and errors
        // about duplicates point back to it.
        const ResourceToken nameToken = Tok;
        if (Tok.Kind != ResourceTokenKind::Identifier && Tok.Kind != ResourceTokenKind::Number) {
            return Unexpected("a resource name");
        }
        if (!Advance()) {
            return false;
        }
        if (Tok.Kind != ResourceTokenKind::Identifier) {
            return Unexpected("a resource type after '" + ResourceLabel(nameToken) + "'");
        }
        const ResourceToken typeToken = Tok;
        if (!Advance()) {
            return false;
        }
        // Skipped before the type is examined, so the options are accepted for all resource types
        // alike.
        while (IsMemoryOption()) {
            if (!Advance()) {
                return false;
            }
        }
        // A name defined as a number stands for that number.
        std::optional<int64_t> number;
        // Only the script's defines are consulted, not the system constants, and a name that is
        // not defined is no error: it stays a text name. So does one defined without a value.
        if (nameToken.Kind == ResourceTokenKind::Number) {
            number = nameToken.Number;
        } else if (const auto it = Defines.find(nameToken.Text);
                   it != Defines.end() && it->second) {
            number = it->second;
        }
        // Numbers become decimal text, so with MAIN defined as 100, "MAIN MENU" and "100 MENU"
        // carry the same name and the second is refused as a duplicate.
        const std::string name = number ? std::to_string(*number) : nameToken.Text;
        if (EqualsNoCase(typeToken.Text, "MENU")) {
            return Menu(nameToken, name);
        }
        if (EqualsNoCase(typeToken.Text, "ACCELERATORS")) {
            return Accelerators(nameToken, name);
        }
        if (EqualsNoCase(typeToken.Text, "DIALOG")) {
            return Dialog(nameToken, name);
        }
        if (EqualsNoCase(typeToken.Text, "ICON")) {
            return Image(nameToken, ImageResourceKind::Icon, number);
        }
        if (EqualsNoCase(typeToken.Text, "CURSOR")) {
            return Image(nameToken, ImageResourceKind::Cursor, number);
        }
        // Reached when no type matched; the error points at the type, not at the token after it.
        return Fail(typeToken, "unknown resource type '" + typeToken.Text + "'");
    }

    static std::string ResourceLabel(const ResourceToken& name) {
        return name.Kind == ResourceTokenKind::Number ? std::to_string(name.Number) : name.Text;
    }

    bool IsMemoryOption() const {
        for (std::string_view option : MemoryOptions) {
            if (IsKeyword(option)) {
                return true;
            }
        }
        return false;
    }

    bool Menu(const ResourceToken& nameToken, const std::string& name) {
        // Checked against menus alone, so a dialog or an accelerator table may share the name.
        if (Script.FindMenu(name)) {
            return Fail(nameToken, "a second menu named '" + name + "'");
        }
        MenuResource menu;
        menu.Name = name;
        if (!MenuItems(menu.Items, 0)) {
            return false;
        }
        Script.Menus.push_back(std::move(menu));
        return true;
    }

    // Reads one BEGIN ... END level and calls itself for each POPUP's items. The menu itself is
    // depth 0, and depth limits the recursion.
    bool MenuItems(std::vector<MenuItemResource>& items, int depth) {
        if (depth > MaxNesting) {
            return Fail("menus nested too deeply");
        }
        int openLine = 0;
        if (!OpenBlock(openLine)) {
            return false;
        }
        for (;;) {
            if (Tok.Kind == ResourceTokenKind::End) {
                return MissingEnd(openLine);
            }
            if (IsBlockEnd()) {
                return Advance();
            }
            MenuItemResource item;
            if (IsKeyword("MENUITEM")) {
                if (!Advance()) {
                    return false;
                }
                if (IsKeyword("SEPARATOR")) {
                    item.IsSeparator = true;
                    if (!Advance()) {
                        return false;
                    }
                } else if (!ReadString(item.Text, "the item's text or SEPARATOR") ||
                           !ExpectComma() || !Integer(item.Id) || !MenuOptions(item)) {
                    return false;
                }
            } else if (IsKeyword("POPUP")) {
                // A popup takes no id; its options come between its text and its own block.
                item.IsPopup = true;
                if (!Advance() || !ReadString(item.Text, "the popup's text") ||
                    !MenuOptions(item) || !MenuItems(item.Items, depth + 1)) {
                    return false;
                }
            } else {
                return Unexpected("MENUITEM, POPUP or END");
            }
            items.push_back(std::move(item));
        }
    }

    // Reads CHECKED and GRAYED in any order, each with or without a comma before it. Once a comma
    // has been read an option must follow; without one, any other token ends the list and is left
    // for the caller.
    bool MenuOptions(MenuItemResource& item) {
        for (;;) {
            const bool comma = IsPunct(',');
            if (comma && !Advance()) {
                return false;
            }
            if (IsKeyword("CHECKED")) {
                item.Checked = true;
            } else if (IsKeyword("GRAYED")) {
                item.Grayed = true;
            } else if (comma) {
                return Unexpected("CHECKED or GRAYED");
            } else {
                return true;
            }
            if (!Advance()) {
                return false;
            }
        }
    }

    bool Accelerators(const ResourceToken& nameToken, const std::string& name) {
        if (Script.FindAccelerators(name)) {
            return Fail(nameToken, "a second accelerator table named '" + name + "'");
        }
        AcceleratorTableResource table;
        table.Name = name;
        // The table is collected locally and joins the script after its END has been read.
        const bool read = Block([&] {
            AcceleratorResource key;
            if (!AcceleratorKey(key)) {
                return false;
            }
            table.Keys.push_back(key);
            return true;
        });
        if (!read) {
            return false;
        }
        Script.AcceleratorTables.push_back(std::move(table));
        return true;
    }

    // key, command [, VIRTKEY | ASCII] [, NOINVERT] [, SHIFT] [, CONTROL] [, ALT]
    bool AcceleratorKey(AcceleratorResource& key) {
        // A quoted key is kept and decoded last, because its meaning depends on whether VIRTKEY
        // appears among the options after it.
        const ResourceToken keyToken = Tok;
        const bool isText = Tok.Kind == ResourceTokenKind::String;
        // A key that is not a string is an expression, so a number or a virtual key's name both
        // work.
        if (isText ? !Advance() : !Integer(key.Key)) {
            return false;
        }
        if (!ExpectComma() || !Integer(key.Id)) {
            return false;
        }
        while (IsPunct(',')) {
            if (!Advance()) {
                return false;
            }
            const AcceleratorOption* option = nullptr;
            for (const AcceleratorOption& candidate : AcceleratorOptions) {
                if (IsKeyword(candidate.Keyword)) {
                    option = &candidate;
                }
            }
            if (!option) {
                return Unexpected("VIRTKEY, ASCII, NOINVERT, SHIFT, CONTROL or ALT");
            }
            key.Flags |= option->Flag;
            if (!Advance()) {
                return false;
            }
        }
        // Tested after the whole list, so VIRTKEY may come before or after SHIFT and CONTROL. ALT
        // is not restricted in this way.
        if ((key.Flags & (FSHIFT | FCONTROL)) && !(key.Flags & FVIRTKEY)) {
            return Fail(keyToken, "SHIFT and CONTROL apply to VIRTKEY keys only");
        }
        return !isText || TextKey(keyToken, key);
    }

    // "a" is that character (its letter's key code with VIRTKEY); "^A" is Ctrl+A's character.
    bool TextKey(const ResourceToken& at, AcceleratorResource& key) {
        const std::string& text = at.Text;
        // A lone "^" has size 1 and so stands for the caret character itself.
        const bool control = text.size() == 2 && text[0] == '^';
        if (!control && text.size() != 1) {
            return Fail(at, "an accelerator's key is one character, or ^ and a letter");
        }
        if (!control) {
            // With VIRTKEY "a" gives 65, the code of the A key; without it the character's own
            // value, 97, is kept and case matters.
            key.Key = (key.Flags & FVIRTKEY) ? Upper(text[0]) : static_cast<unsigned char>(text[0]);
            return true;
        }
        const char letter = Upper(text[1]);
        if (letter < 'A' || letter > 'Z' || (key.Flags & FVIRTKEY)) {
            return Fail(at, "a ^ key is a letter, and not a VIRTKEY");
        }
        // Control characters follow the alphabet from 1, so "^C" gives 67 - 65 + 1 = 3, as does
        // "^c".
        key.Key = letter - 'A' + 1;
        return true;
    }

    bool Dialog(const ResourceToken& nameToken, const std::string& name) {
        if (Script.FindDialog(name)) {
            return Fail(nameToken, "a second dialog named '" + name + "'");
        }
        DialogResource dialog;
        dialog.Name = name;
        if (!Integers({&dialog.X, &dialog.Y, &dialog.Width, &dialog.Height})) {
            return false;
        }
        // Without a STYLE statement a dialog is a bordered popup with a system menu; a caption
        // brings its title bar and a font statement marks the dialog's own font.
        int64_t style = WS_POPUP | WS_BORDER | WS_SYSMENU;
        bool hasCaption = false;
        bool hasFont = false;
        // The statements may come in any order, and a repeated one replaces the earlier value.
        // BEGIN ends them.
        while (!IsBlockStart()) {
            if (IsKeyword("STYLE")) {
                // STYLE replaces the default instead of adding to it, so the default bits are
                // cleared before Expression builds on the value.
                style = 0;
                if (!Advance() || !Expression(style, 0)) {
                    return false;
                }
            } else if (IsKeyword("CAPTION")) {
                hasCaption = true;
                if (!Advance() || !ReadString(dialog.Caption, "the caption text")) {
                    return false;
                }
            } else if (IsKeyword("FONT")) {
                hasFont = true;
                if (!Advance() || !Integer(dialog.FontPointSize) || !ExpectComma() ||
                    !ReadString(dialog.FontName, "the font name")) {
                    return false;
                }
            } else {
                return Unexpected("STYLE, CAPTION, FONT or BEGIN");
            }
        }
        // Added after the loop so that a STYLE written below CAPTION or FONT cannot wipe these
        // bits out. A caption thus brings WS_CAPTION even when STYLE leaves it out.
        dialog.Style = static_cast<uint32_t>(style) | (hasCaption ? WS_CAPTION : 0) |
                       (hasFont ? DS_SETFONT : 0);
        const bool read = Block([&] {
            ControlResource control;
            if (!Control(control)) {
                return false;
            }
            dialog.Controls.push_back(std::move(control));
            return true;
        });
        if (!read) {
            return false;
        }
        Script.Dialogs.push_back(std::move(dialog));
        return true;
    }

    // Reads either form of a control: CONTROL with text, id, class, style and then the rectangle,
    // or a keyword such as LTEXT with optional text, id, rectangle and then an optional style.
    bool Control(ControlResource& control) {
        const ResourceToken keyword = Tok;
        if (keyword.Kind != ResourceTokenKind::Identifier) {
            return Unexpected("a control or END");
        }
        // Both forms start from these bits, so a control is visible unless its style says NOT
        // WS_VISIBLE.
        int64_t style = WS_CHILD | WS_VISIBLE;
        if (EqualsNoCase(keyword.Text, "CONTROL")) {
            std::string className;
            if (!Advance() || !ReadString(control.Text, "the control's text") || !ExpectComma() ||
                !Integer(control.Id) || !ExpectComma()) {
                return false;
            }
            // Kept so that an unsupported class is reported at its name, since ReadString has
            // moved on by the time the name is checked.
            const ResourceToken classToken = Tok;
            if (!ReadString(className, "the control's class name") ||
                !ControlClassKind(classToken, className, control.Kind) || !ExpectComma() ||
                !Expression(style, 0) || !ExpectComma() ||
                !Integers({&control.X, &control.Y, &control.Width, &control.Height}) ||
                !ExtendedStyle()) {
                return false;
            }
        } else {
            const ControlForm* form = nullptr;
            for (const ControlForm& candidate : ControlForms) {
                if (EqualsNoCase(keyword.Text, candidate.Keyword)) {
                    form = &candidate;
                }
            }
            if (!form) {
                return Fail("unknown control '" + keyword.Text + "'");
            }
            control.Kind = form->Kind;
            // Must precede the reading of the statement's own style below, which adds to these
            // bits or clears them.
            style |= form->DefaultStyle;
            if (!Advance()) {
                return false;
            }
            if (form->HasText &&
                (!ReadString(control.Text, "the control's text") || !ExpectComma())) {
                return false;
            }
            if (!Integers({&control.Id, &control.X, &control.Y, &control.Width, &control.Height})) {
                return false;
            }
            // The style is optional here, and an extended style can follow only when a style was
            // given.
            if (IsPunct(',') && (!Advance() || !Expression(style, 0) || !ExtendedStyle())) {
                return false;
            }
        }
        control.Style = static_cast<uint32_t>(style);
        // The low bits hold the button's type as a number, not as separate flags: 0 and 1 are the
        // plain and default push buttons, and a check box, 2, is refused. The test comes last
        // because either form can set the type through its style.
        if (control.Kind == ControlKind::Button &&
            (control.Style & BS_TYPEMASK) > BS_DEFPUSHBUTTON) {
            return Fail(keyword, "only push buttons are supported");
        }
        return true;
    }

    bool ControlClassKind(const ResourceToken& at, const std::string& name, ControlKind& kind) {
        for (const ControlClass& controlClass : ControlClasses) {
            if (EqualsNoCase(name, controlClass.Name)) {
                kind = controlClass.Kind;
                return true;
            }
        }
        return Fail(at, "unsupported control class \"" + name + "\"");
    }

    // An extended style may follow; it has no effect here.
    bool ExtendedStyle() {
        if (!IsPunct(',')) {
            return true;
        }
        // The value is discarded, but it is still parsed in full, so a malformed expression or an
        // unknown name in it fails.
        int64_t ignored = 0;
        return Advance() && Expression(ignored, 0);
    }

    // Records the image under its number or, failing that, its name, along with the quoted file
    // name. The image file itself is not opened here.
    bool Image(const ResourceToken& nameToken, ImageResourceKind kind,
               std::optional<int64_t> number) {
        ImageResource image;
        image.Kind = kind;
        if (number) {
            image.Number = static_cast<int>(*number);
        } else {
            image.Name = nameToken.Text;
        }
        // The kind is part of the key, so an icon and a cursor may share a number or a name.
        const bool duplicate = number ? Script.FindImage(kind, image.Number) != nullptr
                                      : Script.FindImage(kind, image.Name) != nullptr;
        if (duplicate) {
            return Fail(nameToken, std::string("a second ") +
                                       (kind == ImageResourceKind::Icon ? "icon" : "cursor") +
                                       " named '" + ResourceLabel(nameToken) + "'");
        }
        if (!ReadString(image.File, "the quoted file name")) {
            return false;
        }
        Script.Images.push_back(std::move(image));
        return true;
    }

    ResourceLexer Lexer;
    // Receives each finished resource and is searched for duplicates as parsing goes on; the
    // caller owns it and must keep it alive, like Error.
    ResourceScript& Script;
    ResourceError& Error;
    // The lookahead token: read from the lexer but not yet consumed by the grammar.
    ResourceToken Tok;
    // Passed to the lexer with each request; true while a directive's operands are read.
    bool LineMode = false;
    // Names from #define, shared across included files; nullopt marks one defined without a value.
    std::map<std::string, std::optional<int64_t>, std::less<>> Defines;
};

} // namespace

// Ignores ASCII case. The pointer leads into Menus, so adding a menu or destroying the script can
// invalidate it; the other Find methods work alike. A numbered menu is found by its decimal text,
// such as "100".
const MenuResource* ResourceScript::FindMenu(std::string_view name) const {
    for (const MenuResource& menu : Menus) {
        if (EqualsNoCase(menu.Name, name)) {
            return &menu;
        }
    }
    return nullptr;
}

const AcceleratorTableResource* ResourceScript::FindAccelerators(std::string_view name) const {
    for (const AcceleratorTableResource& table : AcceleratorTables) {
        if (EqualsNoCase(table.Name, name)) {
            return &table;
        }
    }
    return nullptr;
}

const DialogResource* ResourceScript::FindDialog(std::string_view name) const {
    for (const DialogResource& dialog : Dialogs) {
        if (EqualsNoCase(dialog.Name, name)) {
            return &dialog;
        }
    }
    return nullptr;
}

const ImageResource* ResourceScript::FindImage(ImageResourceKind kind,
                                               std::string_view name) const {
    for (const ImageResource& image : Images) {
        // An empty Name marks an image stored by number; skipping it keeps an empty search name
        // from matching one.
        if (image.Kind == kind && !image.Name.empty() && EqualsNoCase(image.Name, name)) {
            return &image;
        }
    }
    return nullptr;
}

const ImageResource* ResourceScript::FindImage(ImageResourceKind kind, int number) const {
    for (const ImageResource& image : Images) {
        // Only images without a name are compared by number, so a named image cannot match through
        // its Number field.
        if (image.Kind == kind && image.Name.empty() && image.Number == number) {
            return &image;
        }
    }
    return nullptr;
}

bool ParseResourceScript(std::string_view text, const std::string& fileName,
                         const IncludeReader& readInclude, ResourceScript& script,
                         ResourceError& error) {
    // Parsing fills a local script that replaces the caller's on success, so a failed parse leaves
    // the caller's previous content intact and reports through error.
    ResourceScript parsed;
    Parser parser(text, fileName, readInclude, parsed, error);
    if (!parser.Run()) {
        return false;
    }
    script = std::move(parsed);
    return true;
}
