/*
 * Checks the resource-script reader in two ways: on short scripts written inside the tests, and on
 * the program's own menu, dialogs, images and accelerators as ProgramResources returns them. Parse
 * runs ParseResourceScript with an include reader that looks names up in a map, so the scripts
 * need no files on disk. Most tests are tables of a script and its expected result, worked through
 * by one loop. The expected values for the program's resources are written out in full, so a
 * deliberate change to a resource needs the same change here.
 */
#include "platform/resources/program_resources.h"
#include "platform/resources/resource_script.h"
#include "platform/resources/window_styles.h"
#include "platform/win_api.h"
#include "resources/resource.h"

#include <QFile>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// The styles the tests expect a control to start from; a script can still take WS_VISIBLE away
// with NOT.
constexpr uint32_t Child = WS_CHILD | WS_VISIBLE;

// What one call of Parse gives back: Script is to be read when Ok is true, Error when it is false.
struct Parsed {
    bool Ok = false;
    ResourceScript Script;
    ResourceError Error;
};

// Parses text as "main.rc"; includes come from files by name.
Parsed Parse(std::string_view text, const std::map<std::string, std::string>& files = {}) {
    Parsed parsed;
    // Holds files by reference, which is enough because the reader is used only while Parse runs.
    // An empty result tells the parser that the file cannot be read.
    const IncludeReader reader = [&files](const std::string& name) -> std::optional<std::string> {
        const auto it = files.find(name);
        if (it == files.end()) {
            return std::nullopt;
        }
        return it->second;
    };
    // The name given here is the one that error messages show for the outermost text, as in
    // "main.rc:5".
    parsed.Ok = ParseResourceScript(text, "main.rc", reader, parsed.Script, parsed.Error);
    return parsed;
}

// Reads a file from the resources compiled into the test program. It uses EXPECT_TRUE because
// ASSERT_TRUE returns without a value and cannot stand in a function that returns a string; a
// failure is therefore recorded and the test goes on.
std::string BuiltInFile(const char* name) {
    QFile file(QStringLiteral(":/resources/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll().toStdString();
}

// One line per menu entry: "popup | item | id | marks", so a mismatch shows where it is.
std::vector<std::string> MenuLines(const MenuResource& menu) {
    // Goes two levels deep. A popup inside a popup gets the mark "popup" but its own items are not
    // listed, and an entry of the menu bar that is no popup gets a line of its own so that it
    // cannot pass unnoticed.
    std::vector<std::string> lines;
    for (const MenuItemResource& popup : menu.Items) {
        if (!popup.IsPopup) {
            lines.push_back("not a popup: " + popup.Text);
            continue;
        }
        for (const MenuItemResource& item : popup.Items) {
            std::string line = popup.Text + " | ";
            // The conditional covers the whole text and id, so a separator shows no id.
            line += item.IsSeparator ? "(separator)" : item.Text + " | " + std::to_string(item.Id);
            if (item.IsPopup) {
                line += " | popup";
            }
            if (item.Checked) {
                line += " | checked";
            }
            if (item.Grayed) {
                line += " | grayed";
            }
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(ProgramMenu, MatchesTheCommandTable) {
    const MenuResource* menu = ProgramResources().FindMenu("COMMANDS");
    ASSERT_NE(menu, nullptr);
    // The ids are plain numbers rather than the names of resource.h, so a changed number in that
    // header shows up as a difference here.
    const std::vector<std::string> expected = {
        "&Mandelbrot | Calculate | 102",
        "&Mandelbrot | Set &Type... | 101",
        "&Mandelbrot | (separator)",
        "&Mandelbrot | &Save Image As... | 170",
        "&Mandelbrot | &Open Image... | 171",
        "&Mandelbrot | (separator)",
        "&Mandelbrot | &Back\tAlt+Left | 172 | grayed",
        "&Mandelbrot | &Forward\tAlt+Right | 173 | grayed",
        "&Palette | &Red | 120",
        "&Palette | &Blue | 130",
        "&Palette | Re&d and Blue | 140",
        "&Palette | &Stripes | 141",
        "&Palette | Cycle | 150",
        "&Palette | Stop Cycle | 160",
        "&Accuracy | &1 | 200 | checked",
        "&Accuracy | &2 | 106",
        "&Accuracy | &3 | 107",
        "&Accuracy | &4 | 108",
        "&Accuracy | &5 | 109",
        "&Accuracy | &Calc All Points | 110",
        "&Window | C&reate | 24339",
        "&Window | &Cascade | 24337",
        "&Window | &Tile | 24336",
        "&Window | Arrange &Icons | 24335",
        "&Window | C&lose All | 24338",
        "&Window | C&ount Children | 201",
        "\b&Help | &Index | 500",
        "\b&Help | Using &help | 501",
        "\b&Help | (separator)",
        "\b&Help | &About Vortilux | 502",
    };
    EXPECT_EQ(MenuLines(*menu), expected);
    // Counted separately, because a popup without items adds no line to the list above.
    ASSERT_EQ(menu->Items.size(), 5u);
    // The backspace is a real control character, first of the last popup's title.
    EXPECT_EQ(menu->Items.back().Text[0], '\x08');
}

// One row of an expected dialog, with the style as the complete set of bits and not just those the
// script mentions.
struct ExpectedControl {
    ControlKind Kind;
    int Id;
    const char* Text;
    int X, Y, Width, Height;
    uint32_t Style;
};

// Compares position by position, so the order of the controls is checked too. The size check comes
// first to keep the indexing in range; when it fails it leaves only this function, and the calling
// test continues.
void ExpectControls(const DialogResource& dialog, const std::vector<ExpectedControl>& expected) {
    ASSERT_EQ(dialog.Controls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ControlResource& actual = dialog.Controls[i];
        const ExpectedControl& want = expected[i];
        // Names the control in every failure message; the position is needed because labels share
        // the id -1.
        SCOPED_TRACE("control " + std::to_string(i) + " (id " + std::to_string(want.Id) + ", \"" +
                     want.Text + "\")");
        EXPECT_EQ(actual.Kind, want.Kind);
        EXPECT_EQ(actual.Id, want.Id);
        EXPECT_EQ(actual.Text, want.Text);
        EXPECT_EQ(actual.X, want.X);
        EXPECT_EQ(actual.Y, want.Y);
        EXPECT_EQ(actual.Width, want.Width);
        EXPECT_EQ(actual.Height, want.Height);
        // The values are printed in hexadecimal as well, where single style bits can be told
        // apart.
        EXPECT_EQ(actual.Style, want.Style) << std::hex << actual.Style << " vs " << want.Style;
    }
}

TEST(ProgramDialogs, OptionDialogHasEveryControlInTabOrder) {
    const DialogResource* dialog = ProgramResources().FindDialog("OPTION_DIALOG");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Caption, "Options");
    EXPECT_EQ(dialog->X, 9);
    EXPECT_EQ(dialog->Y, 32);
    EXPECT_EQ(dialog->Width, 260);
    EXPECT_EQ(dialog->Height, 126);
    EXPECT_EQ(dialog->FontPointSize, 8);
    EXPECT_EQ(dialog->FontName, "Helv");
    // The whole style must match. DS_SETFONT belongs to it because the dialog names a font, as
    // DialogStyleFollowsCaptionAndFont shows.
    EXPECT_EQ(dialog->Style, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT);

    // These four are the styles that EDITTEXT, LTEXT, PUSHBUTTON and COMBOBOX give on their own,
    // with the drop-down list and scroll bar of this dialog's combo boxes added to the last.
    // ControlStatementsGiveKindAndStyle checks the same defaults one by one.
    constexpr uint32_t Edit = Child | WS_BORDER | WS_TABSTOP;
    constexpr uint32_t Label = Child | SS_LEFT | WS_GROUP;
    constexpr uint32_t Button = Child | BS_PUSHBUTTON | WS_TABSTOP;
    constexpr uint32_t List = Child | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    using K = ControlKind;
    // The rows stand in the order of the script, which is also the order in which Tab moves
    // through the dialog, so they must not be sorted by id or position.
    ExpectControls(*dialog, {
                                {K::Edit, 101, "", 65, 10, 70, 12, Edit | ES_AUTOHSCROLL},
                                {K::Static, -1, "Max. Iterations", 13, 10, 50, 8, Label},
                                {K::Static, -1, "Left X", 14, 28, 25, 8, Label},
                                {K::Static, -1, "Top Y", 15, 42, 25, 8, Label},
                                {K::Edit, 102, "", 40, 25, 95, 12, Edit | ES_AUTOHSCROLL},
                                {K::Edit, 103, "", 40, 40, 95, 12, Edit | ES_AUTOHSCROLL},
                                {K::Static, -1, "Y Extent", 7, 57, 30, 8, Label},
                                {K::Edit, 104, "", 40, 55, 95, 12, Edit | ES_AUTOHSCROLL},
                                {K::Static, -1, "Magnification", 3, 71, 45, 8, Label},
                                {K::Edit, 105, "", 50, 70, 85, 12, Edit | ES_AUTOHSCROLL},
                                {K::Button, 1, "OK", 195, 105, 24, 14, Button},
                                {K::Button, 2, "Cancel", 225, 105, 30, 14, Button},
                                {K::Button, 106, "Zoom 2 X", 152, 30, 45, 14, Button},
                                {K::Button, 107, "Zoom / 2", 152, 45, 45, 14, Button},
                                {K::Button, 108, "Move rt qtr", 152, 65, 45, 14, Button},
                                {K::Button, 109, "Move lft qtr", 152, 80, 45, 14, Button},
                                {K::Button, 110, "100 Max Iter", 210, 30, 45, 14, Button},
                                {K::Button, 111, "900 Max Iter", 210, 45, 45, 14, Button},
                                {K::Button, 112, "Move dn qtr", 210, 65, 45, 14, Button},
                                {K::Button, 113, "Move up qtr", 210, 80, 45, 14, Button},
                                {K::Button, 114, "Reset", 175, 10, 55, 14, Button},
                                {K::ComboBox, 116, "", 85, 105, 50, 85, List},
                                {K::Static, -1, "Function", 50, 107, 30, 8, Label},
                                {K::ComboBox, 117, "", 85, 90, 50, 70, List},
                                {K::Static, -1, "Type", 50, 93, 30, 8, Label},
                            });
}

TEST(ProgramDialogs, StopDialog) {
    const DialogResource* dialog = ProgramResources().FindDialog("stop");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Caption, "Working...");
    EXPECT_EQ(dialog->X, 125);
    EXPECT_EQ(dialog->Y, 22);
    EXPECT_EQ(dialog->Width, 99);
    EXPECT_EQ(dialog->Height, 23);
    EXPECT_EQ(dialog->FontPointSize, 8);
    EXPECT_EQ(dialog->FontName, "Helv");
    // Unlike the option dialog, this one carries WS_VISIBLE and has no DS_MODALFRAME.
    EXPECT_EQ(dialog->Style, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT);
    ExpectControls(*dialog, {{ControlKind::Static, -1, "Press any key to stop.", 5, 10, 85, 8,
                              Child | SS_LEFT | WS_GROUP}});
}

TEST(ProgramImages, IconHundredFirstThenSnapshotAndTheHandCursor) {
    // Kept as a reference so that the lookups below can be compared by address with the elements
    // themselves. That works only if ProgramResources returns the same object on each call.
    const std::vector<ImageResource>& images = ProgramResources().Images;
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0].Kind, ImageResourceKind::Icon);
    EXPECT_EQ(images[0].Number, 100);
    // An image known by number has an empty name.
    EXPECT_EQ(images[0].Name, "");
    EXPECT_EQ(images[1].Kind, ImageResourceKind::Icon);
    EXPECT_EQ(images[1].Name, "SNAPSHOT");
    EXPECT_EQ(images[2].Kind, ImageResourceKind::Cursor);
    EXPECT_EQ(images[2].Name, "HAND");
    // Names are found whatever their case, and only among resources of their kind.
    EXPECT_EQ(ProgramResources().FindImage(ImageResourceKind::Icon, "snapshot"), &images[1]);
    EXPECT_EQ(ProgramResources().FindImage(ImageResourceKind::Icon, 100), &images[0]);
    EXPECT_EQ(ProgramResources().FindImage(ImageResourceKind::Cursor, "Hand"), &images[2]);
    // HAND exists, but as a cursor, so asking for an icon of that name must find nothing; the next
    // line tries the same with a number.
    EXPECT_EQ(ProgramResources().FindImage(ImageResourceKind::Icon, "HAND"), nullptr);
    EXPECT_EQ(ProgramResources().FindImage(ImageResourceKind::Cursor, 100), nullptr);
}

TEST(ProgramScript, ReadsTheSameWithWindowsLineEnds) {
    std::string text = BuiltInFile("vortilux.rc");
    std::string crlf;
    // Puts a carriage return before each line feed. It expects plain line feeds in the built-in
    // file, since a text that already had both would get a second carriage return.
    for (char c : text) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    // The header keeps its own line ends, so the script and its include may differ in them within
    // one parse.
    const std::string header = BuiltInFile("resource.h");
    const Parsed parsed = Parse(crlf, {{"resource.h", header}});
    ASSERT_TRUE(parsed.Ok) << parsed.Error.ToString();
    ASSERT_EQ(parsed.Script.Menus.size(), 1u);
    // The menu is compared line by line with the one the program uses, whereas the dialogs are
    // only counted.
    EXPECT_EQ(MenuLines(parsed.Script.Menus[0]),
              MenuLines(*ProgramResources().FindMenu("COMMANDS")));
    EXPECT_EQ(parsed.Script.Dialogs.size(), 2u);
}

// One control statement and the control it must produce. The coordinates are left out because the
// statements all use 1, 2, 3, 4.
struct ControlCase {
    const char* Statement;
    ControlKind Kind;
    int Id;
    const char* Text;
    uint32_t Style;
};

TEST(ResourceScript, ControlStatementsGiveKindAndStyle) {
    // The short statements bring defaults such as WS_TABSTOP or WS_GROUP, and NOT takes single
    // bits away: EDITTEXT with ES_AUTOHSCROLL | NOT WS_BORDER ends as Child | WS_TABSTOP |
    // ES_AUTOHSCROLL. CONTROL starts from Child alone, so it has a tab stop only if the script
    // asks for one. It also takes its style before the coordinates, allows one more number at the
    // end and accepts its class name in any case. IDOK and IDCANCEL are known without an include.
    const ControlCase cases[] = {
        {R"(LTEXT "a", 5, 1, 2, 3, 4)", ControlKind::Static, 5, "a", Child | SS_LEFT | WS_GROUP},
        {R"(RTEXT "a", 5, 1, 2, 3, 4)", ControlKind::Static, 5, "a", Child | SS_RIGHT | WS_GROUP},
        {R"(CTEXT "a", 5, 1, 2, 3, 4)", ControlKind::Static, 5, "a", Child | SS_CENTER | WS_GROUP},
        {R"(LTEXT "a", -1, 1, 2, 3, 4, NOT WS_GROUP)", ControlKind::Static, -1, "a",
         Child | SS_LEFT},
        {R"(PUSHBUTTON "b", 6, 1, 2, 3, 4)", ControlKind::Button, 6, "b",
         Child | BS_PUSHBUTTON | WS_TABSTOP},
        {R"(DEFPUSHBUTTON "b", 6, 1, 2, 3, 4)", ControlKind::Button, 6, "b",
         Child | BS_DEFPUSHBUTTON | WS_TABSTOP},
        {R"(EDITTEXT 7, 1, 2, 3, 4)", ControlKind::Edit, 7, "", Child | WS_BORDER | WS_TABSTOP},
        {R"(EDITTEXT 7, 1, 2, 3, 4, ES_AUTOHSCROLL | NOT WS_BORDER)", ControlKind::Edit, 7, "",
         Child | WS_TABSTOP | ES_AUTOHSCROLL},
        {R"(COMBOBOX 8, 1, 2, 3, 4, CBS_DROPDOWNLIST | WS_VSCROLL)", ControlKind::ComboBox, 8, "",
         Child | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {R"(CONTROL "t", 9, "button", BS_PUSHBUTTON | NOT WS_VISIBLE, 1, 2, 3, 4)",
         ControlKind::Button, 9, "t", WS_CHILD},
        {R"(CONTROL "", 0x0A, "Edit", 0x80 | (WS_BORDER | WS_TABSTOP), 1, 2, 3, 4, 0)",
         ControlKind::Edit, 10, "", Child | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {R"(CONTROL "s", IDOK, "STATIC", SS_RIGHT, 1, 2, 3, 4)", ControlKind::Static, 1, "s",
         Child | SS_RIGHT},
        {R"(control "c", IDCANCEL, "ComboBox", CBS_DROPDOWN, 1, 2, 3, 4)", ControlKind::ComboBox, 2,
         "c", Child | CBS_DROPDOWN},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.Statement);
        // The statement alone is no script, so it is wrapped in the smallest dialog that can hold
        // it.
        const Parsed parsed =
            Parse(std::string("D DIALOG 0, 0, 10, 10\nBEGIN\n") + c.Statement + "\nEND\n");
        // Stops the test before the indexing below, which needs exactly one dialog with one
        // control.
        ASSERT_TRUE(parsed.Ok) << parsed.Error.ToString();
        ASSERT_EQ(parsed.Script.Dialogs.size(), 1u);
        ASSERT_EQ(parsed.Script.Dialogs[0].Controls.size(), 1u);
        const ControlResource& control = parsed.Script.Dialogs[0].Controls[0];
        EXPECT_EQ(control.Kind, c.Kind);
        EXPECT_EQ(control.Id, c.Id);
        EXPECT_EQ(control.Text, c.Text);
        EXPECT_EQ(control.Style, c.Style) << std::hex << control.Style;
        // Four different numbers, so that two exchanged fields would be noticed. A new case must
        // use the same coordinates.
        EXPECT_EQ(control.X, 1);
        EXPECT_EQ(control.Y, 2);
        EXPECT_EQ(control.Width, 3);
        EXPECT_EQ(control.Height, 4);
    }
}

TEST(ResourceScript, DialogStyleFollowsCaptionAndFont) {
    // The three dialogs also vary the spelling: braces or BEGIN and END, and keywords in either
    // case.
    const Parsed parsed = Parse("A DIALOG 1, 2, 3, 4\n{\n}\n"
                                "B dialog 1, 2, 3, 4\ncaption \"b\"\nbegin\nend\n"
                                "C DIALOG 1, 2, 3, 4\nFONT 10, \"Sans\"\nSTYLE WS_CHILD\n{ }\n");
    ASSERT_TRUE(parsed.Ok) << parsed.Error.ToString();
    ASSERT_EQ(parsed.Script.Dialogs.size(), 3u);
    // Without STYLE: a bordered popup with a system menu.
    EXPECT_EQ(parsed.Script.Dialogs[0].Style, WS_POPUP | WS_BORDER | WS_SYSMENU);
    // CAPTION adds WS_CAPTION to the default style without a STYLE statement.
    EXPECT_EQ(parsed.Script.Dialogs[1].Style, WS_POPUP | WS_BORDER | WS_SYSMENU | WS_CAPTION);
    EXPECT_EQ(parsed.Script.Dialogs[1].Caption, "b");
    // STYLE replaces the default completely, so WS_POPUP, WS_BORDER and WS_SYSMENU are gone. FONT
    // comes before STYLE in this script, and its DS_SETFONT must survive the replacement.
    EXPECT_EQ(parsed.Script.Dialogs[2].Style, WS_CHILD | DS_SETFONT);
    EXPECT_EQ(parsed.Script.Dialogs[2].FontPointSize, 10);
    EXPECT_EQ(parsed.Script.Dialogs[2].FontName, "Sans");
}

TEST(ResourceScript, StringEscapes) {
    // Each pair is the literal as the script spells it, in a raw string so that C++ leaves the
    // backslashes alone, and the text it must become. A quote can be written as \" or doubled, and
    // comment marks inside a string are ordinary text.
    const std::pair<const char*, const char*> cases[] = {
        {R"("\b&Help")", "\b&Help"},         {R"("a\tb")", "a\tb"},
        {R"("back\\slash")", "back\\slash"}, {R"("say \"hi\"")", "say \"hi\""},
        {R"("say ""hi""")", "say \"hi\""},   {R"("")", ""},
        {R"("a // b /* c")", "a // b /* c"},
    };
    for (const auto& [literal, value] : cases) {
        SCOPED_TRACE(literal);
        // A menu item is used as the carrier, since its text is kept in the parsed script and can
        // be compared directly.
        const Parsed parsed =
            Parse(std::string("M MENU\nBEGIN\nMENUITEM ") + literal + ", 1\nEND\n");
        ASSERT_TRUE(parsed.Ok) << parsed.Error.ToString();
        EXPECT_EQ(parsed.Script.Menus[0].Items[0].Text, value);
    }
}

TEST(ResourceScript, MenuOptionsNamesAndNumbers) {
    // Covers spellings that mean the same: options after an item may follow with or without a
    // comma. DISCARDABLE and PRELOAD are accepted as well, and the id of an item may be negative.
    const Parsed parsed = Parse("#define NUMBERED 7\n"
                                "1 MENU DISCARDABLE\nBEGIN\n"
                                "  MENUITEM \"a\", 1, CHECKED, GRAYED\n"
                                "  MENUITEM \"b\", 2 GRAYED\n"
                                "  POPUP \"p\", GRAYED { MENUITEM \"c\", -3 }\n"
                                "END\n"
                                "NUMBERED ICON PRELOAD \"n.ico\"\n"
                                "Named CURSOR \"c.cur\"\n");
    ASSERT_TRUE(parsed.Ok) << parsed.Error.ToString();
    // A menu whose name is a number is looked up by that number written as text.
    ASSERT_NE(parsed.Script.FindMenu("1"), nullptr);
    const std::vector<MenuItemResource>& items = parsed.Script.FindMenu("1")->Items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0].Checked);
    EXPECT_TRUE(items[0].Grayed);
    EXPECT_FALSE(items[1].Checked);
    EXPECT_TRUE(items[1].Grayed);
    EXPECT_TRUE(items[2].IsPopup);
    EXPECT_TRUE(items[2].Grayed);
    ASSERT_EQ(items[2].Items.size(), 1u);
    EXPECT_EQ(items[2].Items[0].Id, -3);
    // A name defined as a number stands for the number.
    const ImageResource* icon = parsed.Script.FindImage(ImageResourceKind::Icon, 7);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->File, "n.ico");
    // Written as Named in the script; the lookup ignores case.
    const ImageResource* cursor = parsed.Script.FindImage(ImageResourceKind::Cursor, "NAMED");
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->File, "c.cur");
}

TEST(ResourceScript, AcceleratorKeysAndTheirModifiers) {
    struct KeyCase {
        const char* Line;
        int Key;
        // The complete set of flags, so one that was set without being asked for fails too.
        uint8_t Flags;
        int Id;
    };
    // A quoted letter keeps its case as a character, so "a" stays 97, but becomes upper case with
    // VIRTKEY, because the virtual key codes of letters are the upper-case characters. "^C" is the
    // control character 3, which is 'C' (67) less 64. A bare number without options, such as 65,
    // is taken as a character and has no flags.
    const KeyCase cases[] = {
        {"VK_LEFT, 5, VIRTKEY, ALT", 0x25, FVIRTKEY | FALT, 5},
        {"VK_RIGHT, 6, VIRTKEY, ALT, NOINVERT", 0x27, FVIRTKEY | FALT | FNOINVERT, 6},
        {"0x70, 7, VIRTKEY, SHIFT, CONTROL", 0x70, FVIRTKEY | FSHIFT | FCONTROL, 7},
        {"\"a\", 8", 'a', 0, 8},
        {"\"a\", 9, ASCII, ALT", 'a', FALT, 9},
        {"\"b\", 10, VIRTKEY", 'B', FVIRTKEY, 10},
        {"\"^C\", 11", 3, 0, 11},
        {"65, 12", 65, 0, 12},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.Line);
        const Parsed parsed =
            Parse(std::string("Keys ACCELERATORS DISCARDABLE\nBEGIN\n  ") + c.Line + "\nEND\n");
        ASSERT_TRUE(parsed.Ok) << parsed.Error.ToString();
        // The script calls the table Keys; finding it as KEYS shows that this lookup ignores case
        // too.
        const AcceleratorTableResource* table = parsed.Script.FindAccelerators("KEYS");
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->Keys.size(), 1u);
        EXPECT_EQ(table->Keys[0].Key, c.Key);
        EXPECT_EQ(table->Keys[0].Flags, c.Flags);
        EXPECT_EQ(table->Keys[0].Id, c.Id);
    }
}

TEST(ProgramAccelerators, AltAndTheArrowsStepThroughTheHistory) {
    // The table has the same name as the menu, which is possible because each kind of resource is
    // looked up on its own.
    const AcceleratorTableResource* table = ProgramResources().FindAccelerators("COMMANDS");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->Keys.size(), 2u);
    // 0x25 and 0x27 are the codes of VK_LEFT and VK_RIGHT, the arrows that the menu texts of Back
    // and Forward announce together with Alt.
    EXPECT_EQ(table->Keys[0].Key, 0x25);
    EXPECT_EQ(table->Keys[0].Flags, FVIRTKEY | FALT);
    EXPECT_EQ(table->Keys[0].Id, CM_BACK);
    EXPECT_EQ(table->Keys[1].Key, 0x27);
    EXPECT_EQ(table->Keys[1].Flags, FVIRTKEY | FALT);
    EXPECT_EQ(table->Keys[1].Id, CM_FORWARD);
}

TEST(ResourceScript, IncludesResolveAndLinesStayRight) {
    // SECOND depends on a name that its own file neither defines nor includes: FIRST_BASE comes
    // from base.h, which the script includes earlier. Definitions are thus shared by all files of
    // one parse, and the order of the includes matters.
    const std::map<std::string, std::string> files = {
        {"ids.h", "/* ids */\n#include \"more.h\"\n#define FIRST 10\n"},
        {"more.h", "#define SECOND (FIRST_BASE | 1)\n"},
        {"base.h", "#define FIRST_BASE 0x20\n"},
    };
    const Parsed parsed = Parse("#include \"base.h\"\n"
                                "#include \"ids.h\"\n"
                                "M MENU\n"
                                "BEGIN\n"
                                "  MENUITEM \"one\", FIRST\n"
                                "  MENUITEM \"two\", SECOND\n"
                                "END\n",
                                files);
    ASSERT_TRUE(parsed.Ok) << parsed.Error.ToString();
    const std::vector<MenuItemResource>& items = parsed.Script.Menus[0].Items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Id, 10);
    // FIRST_BASE | 1 is 0x20 | 1.
    EXPECT_EQ(items[1].Id, 0x21);

    // After the includes, lines are counted in the including file again.
    const Parsed broken = Parse("#include \"base.h\"\n"
                                "#include \"ids.h\"\n"
                                "M MENU\n"
                                "BEGIN\n"
                                "  MENUITEM \"one\", THIRD\n"
                                "END\n",
                                files);
    ASSERT_FALSE(broken.Ok);
    // THIRD stands on the fifth line of the main text. The three lines of ids.h and those of the
    // other headers must not be added to that count.
    EXPECT_EQ(broken.Error.ToString(), "main.rc:5: unknown identifier 'THIRD'");
}

TEST(ResourceScript, FailureLeavesTheScriptAsItWas) {
    ResourceScript script;
    // An entry that was there before the call, to show that a failed parse neither clears the
    // script nor adds to it.
    script.Menus.push_back(MenuResource{"KEEP", {}});
    ResourceError error;
    // The text breaks off after BEGIN, when the menu A has already been started, and A must not
    // appear in the script. It has no include, so no reader is given.
    EXPECT_FALSE(ParseResourceScript("A MENU\nBEGIN\n", "x.rc", nullptr, script, error));
    ASSERT_EQ(script.Menus.size(), 1u);
    EXPECT_EQ(script.Menus[0].Name, "KEEP");
}

// A script that must be refused, together with the place and the reason the error has to give.
struct MalformedCase {
    const char* What;
    std::string Text;
    // Included files by name; empty for the cases that need none.
    std::map<std::string, std::string> Files;
    // Must open the error text, directly followed by a colon and a space.
    const char* Where;   // "file:line"
    // May stand anywhere in the error text, so a message can say more than the table does.
    const char* Message; // part of the message
};

// Makes the deeply nested cases, where the parser must stop at a limit of its own, because 100000
// open parentheses followed one call inside another could exhaust the stack.
std::string Repeat(const std::string& part, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += part;
    }
    return text;
}

// The names must be the same for the files and for the #include lines that refer to them, so both
// are made here: 15 gives "f15.h".
std::string ChainFile(int i) {
    return std::string("f").append(std::to_string(i)).append(".h");
}

// f0.h includes f1.h, which includes f2.h, and so on.
std::map<std::string, std::string> IncludeChain(int length) {
    // Yields length + 1 files, because the last name needs a file too: with 40, f0.h to f39.h each
    // include the next one and f40.h ends the chain.
    std::map<std::string, std::string> files;
    for (int i = 0; i < length; ++i) {
        files[ChainFile(i)] = std::string("#include \"").append(ChainFile(i + 1)).append("\"\n");
    }
    // The last file exists and is well formed, so the only thing wrong with a long chain is its
    // depth.
    files[ChainFile(length)] = "#define END_OF_CHAIN 1\n";
    return files;
}

TEST(ResourceScript, MalformedScriptsSayFileAndLine) {
    const std::string menuStart = "M MENU\nBEGIN\n";
    const MalformedCase cases[] = {
        {"unknown resource type",
         "X STRINGTABLE\nBEGIN\nEND\n",
         {},
         "main.rc:1",
         "unknown resource type 'STRINGTABLE'"},
        {"unknown keyword in a menu",
         menuStart + "  MENUITEM \"a\", 1\n  ITEM \"b\", 2\nEND\n",
         {},
         "main.rc:4",
         "expected MENUITEM, POPUP or END, found 'ITEM'"},
        {"unterminated string",
         menuStart + "  MENUITEM \"abc, 1\nEND\n",
         {},
         "main.rc:3",
         "unterminated string"},
        {"string running into the end",
         "M MENU\nBEGIN\nMENUITEM \"abc\\",
         {},
         "main.rc:3",
         "unterminated string"},
        {"unknown escape",
         menuStart + "  MENUITEM \"a\\qb\", 1\nEND\n",
         {},
         "main.rc:3",
         "unknown escape sequence '\\q'"},
        {"unterminated comment", "\n/* one\ntwo\n", {}, "main.rc:2", "unterminated comment"},
        {"missing END of a menu",
         menuStart + "  POPUP \"a\"\n  BEGIN\n    MENUITEM \"b\", 1\n  END\n",
         {},
         "main.rc:7",
         "missing END for the BEGIN of line 2"},
        {"missing END of a dialog",
         "D DIALOG 1, 2, 3, 4\nBEGIN\n  LTEXT \"a\", 1, 1, 2, 3, 4\n",
         {},
         "main.rc:4",
         "missing END for the BEGIN of line 2"},
        {"unknown identifier",
         menuStart + "  MENUITEM \"a\", CM_NOPE\nEND\n",
         {},
         "main.rc:3",
         "unknown identifier 'CM_NOPE'"},
        {"name defined without a value",
         "#define EMPTY\n" + menuStart + "  MENUITEM \"a\", EMPTY\nEND\n",
         {},
         "main.rc:4",
         "'EMPTY' is defined without a value"},
        {"unreadable include",
         "\n#include \"missing.h\"\n",
         {},
         "main.rc:2",
         "cannot read included file \"missing.h\""},
        {"include cycle",
         "#include \"a.h\"\n",
         {{"a.h", "\n#include \"b.h\"\n"}, {"b.h", "#include \"a.h\"\n"}},
         "b.h:1",
         "#include \"a.h\" includes itself"},
        {"includes nested too deeply", "#include \"f0.h\"\n", IncludeChain(40), "f15.h:1",
         "#include nested too deeply"},
        {"error inside an include",
         "#include \"a.h\"\n",
         {{"a.h", "#define A 1\n#define B (2\n"}},
         "a.h:2",
         "expected ')', found the end of the line"},
        {"text after an include",
         "#include \"a.h\" extra\n",
         {{"a.h", ""}},
         "main.rc:1",
         "expected the end of the line after #include"},
        {"unknown directive", "#pragma once\n", {}, "main.rc:1", "unknown directive #pragma"},
        {"'#' inside a line", "M MENU # BEGIN\n", {}, "main.rc:1", "unexpected '#'"},
        {"redefinition",
         "#define A 1\n#define A 1\n#define A 2\n",
         {},
         "main.rc:3",
         "'A' redefined with another value"},
        {"number too large", "#define A 4294967296\n", {}, "main.rc:1", "number too large"},
        {"malformed number", "#define A 12ab\n", {}, "main.rc:1", "malformed number"},
        {"unexpected character",
         menuStart + "  MENUITEM \"a\", 1 @\nEND\n",
         {},
         "main.rc:3",
         "unexpected character '@'"},
        {"missing comma",
         menuStart + "  MENUITEM \"a\" 1\nEND\n",
         {},
         "main.rc:3",
         "expected ',', found the number 1"},
        {"bad menu option",
         menuStart + "  MENUITEM \"a\", 1, BOLD\nEND\n",
         {},
         "main.rc:3",
         "expected CHECKED or GRAYED"},
        {"a second menu of one name",
         "A MENU { }\na menu { }\n",
         {},
         "main.rc:2",
         "a second menu named 'a'"},
        {"a second cursor of one name",
         "H CURSOR \"a.cur\"\nH CURSOR \"b.cur\"\n",
         {},
         "main.rc:2",
         "a second cursor named 'H'"},
        {"unknown dialog statement",
         "D DIALOG 1, 2, 3, 4\nMENU X\nBEGIN\nEND\n",
         {},
         "main.rc:2",
         "expected STYLE, CAPTION, FONT or BEGIN, found 'MENU'"},
        {"unknown control",
         "D DIALOG 1, 2, 3, 4\nBEGIN\n  CHECKBOX \"a\", 1, 1, 2, 3, 4\nEND\n",
         {},
         "main.rc:3",
         "unknown control 'CHECKBOX'"},
        {"unsupported control class",
         "D DIALOG 1, 2, 3, 4\nBEGIN\n  CONTROL \"a\", 1, \"SCROLLBAR\", 0, 1, 2, 3, 4\nEND\n",
         {},
         "main.rc:3",
         "unsupported control class \"SCROLLBAR\""},
        {"a button that is no push button",
         "D DIALOG 1, 2, 3, 4\nBEGIN\n  PUSHBUTTON \"a\", 1, 1, 2, 3, 4, 2\nEND\n",
         {},
         "main.rc:3",
         "only push buttons are supported"},
        {"icon without a file",
         "I ICON\n",
         {},
         "main.rc:2",
         "expected the quoted file name, found the end of the file"},
        {"stray END",
         "END\n",
         {},
         "main.rc:2",
         "expected a resource type after 'END', found the end of the file"},
        {"line count across a block comment",
         "/* a\nb\n*/ M MENU\nBEGIN\nMENUITEM \"x\", Q\nEND\n",
         {},
         "main.rc:5",
         "unknown identifier 'Q'"},
        {"popups nested without bound",
         "M MENU\n" + Repeat("BEGIN POPUP \"p\"\n", 200) + Repeat("END\n", 201),
         {},
         "main.rc:67",
         "menus nested too deeply"},
        {"parentheses nested without bound",
         "#define A " + Repeat("(", 100000) + "1" + Repeat(")", 100000) + "\n",
         {},
         "main.rc:1",
         "expression nested too deeply"},
        {"signs repeated without bound",
         "#define A " + Repeat("-~", 100000) + "1\n",
         {},
         "main.rc:1",
         "expression nested too deeply"},
        {"bad accelerator option",
         "K ACCELERATORS\nBEGIN\n  VK_LEFT, 1, VIRTKEY, META\nEND\n",
         {},
         "main.rc:3",
         "expected VIRTKEY, ASCII, NOINVERT, SHIFT, CONTROL or ALT, found 'META'"},
        {"accelerator without a command",
         "K ACCELERATORS\nBEGIN\n  \"a\"\nEND\n",
         {},
         "main.rc:4",
         "expected ',', found 'END'"},
        {"accelerator key of two characters",
         "K ACCELERATORS\nBEGIN\n  \"ab\", 1\nEND\n",
         {},
         "main.rc:3",
         "an accelerator's key is one character, or ^ and a letter"},
        {"a ^ key as a virtual key",
         "K ACCELERATORS\nBEGIN\n  \"^C\", 1, VIRTKEY\nEND\n",
         {},
         "main.rc:3",
         "a ^ key is a letter, and not a VIRTKEY"},
        {"shift on a character",
         "K ACCELERATORS\nBEGIN\n  \"a\", 1, SHIFT\nEND\n",
         {},
         "main.rc:3",
         "SHIFT and CONTROL apply to VIRTKEY keys only"},
        {"missing END of an accelerator table",
         "K ACCELERATORS\nBEGIN\n  VK_LEFT, 1, VIRTKEY\n",
         {},
         "main.rc:4",
         "missing END for the BEGIN of line 2"},
        {"a second accelerator table of one name",
         "K ACCELERATORS { }\nk ACCELERATORS { }\n",
         {},
         "main.rc:2",
         "a second accelerator table named 'k'"},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.What);
        const Parsed parsed = Parse(c.Text, c.Files);
        // Ends the test at the first script that is accepted, so later cases are then not run.
        ASSERT_FALSE(parsed.Ok);
        const std::string text = parsed.Error.ToString();
        EXPECT_EQ(text.rfind(std::string(c.Where) + ": ", 0), 0u) << text;
        EXPECT_NE(text.find(c.Message), std::string::npos) << text;
    }
}

} // namespace
