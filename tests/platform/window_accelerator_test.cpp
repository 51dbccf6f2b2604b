// The application's accelerator table: a key it names gives its command, routed as the menu
// routes it, with exactly its modifiers, never for a greyed item, and not while a modal dialog
// or an open menu holds the keyboard.

#include "platform/help/help_window.h"
#include "tests/platform/window_test_support.h"

#include <QTest>
#include <QTextBrowser>
#include <algorithm>

namespace {

constexpr UINT CharacterCommand = FrameCommand;

ResourceScript ScriptWithKeys() {
    ResourceScript script = ProbeScript();
    AcceleratorTableResource table;
    table.Name = "PROBE";
    table.Keys = {{static_cast<int>(VK_LEFT), FVIRTKEY | FALT, static_cast<int>(ChildCommand)},
                  {'n', 0, static_cast<int>(CharacterCommand)}};
    script.AcceleratorTables.push_back(table);
    return script;
}

class AcceleratorTest : public OneChildTest {
protected:
    void SetUp() override {
        OneChildTest::SetUp();
        TestSeams::UseResourceScript(&Script);
        TestApplication().MainWindow = Frame.Get();
        TestApplication().HAccTable = LoadAccelerators(0, "probe");
        ASSERT_NE(TestApplication().HAccTable, nullptr);
    }
    void TearDown() override {
        TestApplication().HAccTable = 0;
        TestApplication().MainWindow = nullptr;
        OneChildTest::TearDown();
    }

    void Press(WPARAM key, BYTE modifiers = 0) {
        TestSeams::KeyInput(WM_KEYDOWN, key, modifiers);
        TestSeams::KeyInput(WM_KEYUP, key, modifiers);
        Pump();
    }
    static int Commands(UINT id) {
        const std::vector<Heard> heard = LogOf(WM_COMMAND);
        return static_cast<int>(std::count_if(heard.begin(), heard.end(),
                                              [id](const Heard& h) { return h.WParam == id; }));
    }

    const ResourceScript Script = ScriptWithKeys();
};

TEST_F(AcceleratorTest, TheTableIsTheScriptsByName) {
    EXPECT_EQ(LoadAccelerators(0, "PROBE"), TestApplication().HAccTable);
    EXPECT_EQ(LoadAccelerators(0, "NONE"), nullptr);
    EXPECT_EQ(LoadAccelerators(0, 7), nullptr);
}

TEST_F(AcceleratorTest, AKeyGivesItsCommandToTheActiveChild) {
    Press(VK_LEFT, FALT);
    ASSERT_EQ(Commands(ChildCommand), 1);
    EXPECT_EQ(LogOf(WM_COMMAND)[0].Window, Child->Title);
    EXPECT_TRUE(LogOf(WM_KEYDOWN).empty()) << "the key went on to the window as well";
    // A character key, which the frame takes.
    Press('N');
    EXPECT_EQ(Commands(CharacterCommand), 1);
}

TEST_F(AcceleratorTest, OnlyTheKeyWithItsOwnModifiersCounts) {
    for (BYTE modifiers : {BYTE{0}, BYTE{FSHIFT}, BYTE(FALT | FCONTROL), BYTE(FALT | FSHIFT)}) {
        Press(VK_LEFT, modifiers);
    }
    Press(VK_RIGHT, FALT);
    Press('N', FCONTROL);
    EXPECT_EQ(Commands(ChildCommand), 0);
    EXPECT_EQ(Commands(CharacterCommand), 0);
    // Those keys reach the window as keys.
    EXPECT_FALSE(LogOf(WM_KEYDOWN).empty());
}

TEST_F(AcceleratorTest, AGreyedItemsKeyGivesNothing) {
    HMENU menu = GetMenu(Frame->HWindow);
    EXPECT_EQ(EnableMenuItem(menu, ChildCommand, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    Press(VK_LEFT, FALT);
    EXPECT_EQ(Commands(ChildCommand), 0);
    EXPECT_TRUE(LogOf(WM_KEYDOWN).empty()) << "a greyed accelerator's key is still taken";
    EXPECT_EQ(EnableMenuItem(menu, ChildCommand, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    Press(VK_LEFT, FALT);
    EXPECT_EQ(Commands(ChildCommand), 1);
}

TEST_F(AcceleratorTest, AModalDialogTakesNoAccelerators) {
    bool opened = false;
    TestSeams::OnNextModalDialog([&](HWND dialog) {
        opened = true;
        Press(VK_LEFT, FALT);
        Press('N');
        TestSeams::ClickControl(dialog, IDCANCEL);
    });
    TestApplication().ExecDialog(new TDialog(Child, "PROBE_DIALOG"));
    TestSeams::OnNextModalDialog(nullptr);
    EXPECT_TRUE(opened);
    EXPECT_EQ(Commands(ChildCommand), 0);
    EXPECT_EQ(Commands(CharacterCommand), 0);
}

TEST_F(AcceleratorTest, AnOpenMenuTakesNoAccelerators) {
    TestSeams::ClickMenuTitle(Frame->HWindow, 0);
    Pump();
    ASSERT_EQ(TestSeams::OpenMenuPopup(Frame->HWindow), 0);
    Press(VK_LEFT, FALT);
    EXPECT_EQ(Commands(ChildCommand), 0);
    // Escape closes it, and a second one lets go of the bar.
    Press(0x1B);
    Press(0x1B);
    ASSERT_EQ(TestSeams::OpenMenuPopup(Frame->HWindow), -1);
    Press(VK_LEFT, FALT);
    EXPECT_EQ(Commands(ChildCommand), 1);
}

// The help window is no window of the frame: its own Alt+Left and Alt+Right go back and forward
// through its pages, not to the program.
TEST_F(AcceleratorTest, TheHelpWindowKeepsItsOwnKeys) {
    WinHelp(Frame->HWindow, "vorthelp.hlp", HELP_INDEX, 0);
    Pump();
    WinHelp(Frame->HWindow, "VortHelp", HELP_HELPONHELP, 0);
    Pump();
    auto* browser = qobject_cast<QTextBrowser*>(HelpWindowWidget());
    ASSERT_NE(browser, nullptr);
    browser->window()->activateWindow();
    browser->setFocus();
    Pump();
    QTest::keyClick(browser, Qt::Key_Left, Qt::AltModifier);
    Pump();
    EXPECT_TRUE(browser->source().toLocalFile().endsWith("/vorthelp.html"));
    EXPECT_EQ(Commands(ChildCommand), 0);
    WinHelp(Frame->HWindow, "vorthelp.hlp", HELP_QUIT, 0);
    Pump();
}

} // namespace
