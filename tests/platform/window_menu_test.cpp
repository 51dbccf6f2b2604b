// The frame's menu bar as the program's script makes it: every popup and item, their ids and
// order, the one check mark, the greyed items, Help at the right end; and check marks and
// greying set by command.

#include "platform/windows/frame_window.h"
#include "platform/windows/mdi_client.h"
#include "platform/windows/menus.h"
#include "platform/windows/window_registry.h"
#include "resources/resource.h"
#include "tests/platform/window_test_support.h"

#include <QApplication>
#include <QMenuBar>
#include <QTest>

namespace {

// The title is the last one on the bar and ends where the bar's room ends: at its right edge, or
// at the buttons a maximised child puts in its corner, which it does not touch.
void ExpectAtTheRightEnd(QMenuBar* bar, QAction* title) {
    const QRect place = bar->actionGeometry(title);
    ASSERT_FALSE(place.isEmpty()) << "the title is not shown on the bar";
    for (QAction* other : bar->actions()) {
        if (other != title && !other->isSeparator()) {
            EXPECT_LT(bar->actionGeometry(other).right(), place.left())
                << other->text().toStdString();
        }
    }
    int end = bar->width();
    if (const QWidget* corner = bar->cornerWidget(Qt::TopRightCorner);
        corner != nullptr && corner->isVisible()) {
        EXPECT_FALSE(corner->geometry().intersects(place)) << "the corner covers the title";
        end = corner->x();
    }
    EXPECT_LE(place.right(), end);
    EXPECT_GE(place.right(), end - 12) << "the title is not at the right end";
}

struct ExpectedItem {
    const char* Text;
    int Id; // 0: a separator
    bool Grayed = false;
};

struct ExpectedPopup {
    const char* Title;
    std::vector<ExpectedItem> Items;
};

const std::vector<ExpectedPopup> ProgramMenu = {
    {"&Mandelbrot",
     {{"Calculate", CM_CALCULATE},
      {"Set &Type...", CM_SETTYPE},
      {"", 0},
      {"&Save Image As...", CM_SAVEIMAGE},
      {"&Open Image...", CM_OPENIMAGE},
      {"", 0},
      // Nowhere to go back or forward to at start; the shortcut shows at the item's right.
      {"&Back\tAlt+Left", CM_BACK, true},
      {"&Forward\tAlt+Right", CM_FORWARD, true}}},
    {"&Palette",
     {{"&Red", CM_RED},
      {"&Blue", CM_BLUE},
      {"Re&d and Blue", CM_REDBLUE},
      {"&Stripes", CM_STRIPES},
      {"Cycle", CM_CYCLE},
      {"Stop Cycle", CM_STOPCYCLE}}},
    {"&Accuracy",
     {{"&1", CM_ACCURACY1},
      {"&2", CM_ACCURACY2},
      {"&3", CM_ACCURACY3},
      {"&4", CM_ACCURACY4},
      {"&5", CM_ACCURACY5},
      {"&Calc All Points", CM_CALCALLPOINTS}}},
    {"&Window",
     {{"C&reate", 24339},
      {"&Cascade", 24337},
      {"&Tile", 24336},
      {"Arrange &Icons", 24335},
      {"C&lose All", 24338},
      {"C&ount Children", CM_COUNTCHILDREN}}},
    {"&Help",
     {{"&Index", CM_HELPINDEX},
      {"Using &help", CM_HELPUSING},
      {"", 0},
      {"&About Vortilux", CM_ABOUT}}},
};

class MenuTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        TestSeams::UseResourceScript(nullptr); // the program's own script
        auto* frame = new TMDIFrame("Vortilux", "COMMANDS");
        frame->ChildMenuPos = 3;
        Made = TestApplication().MakeWindow(frame);
        Pump();
        ASSERT_NE(Made.Get(), nullptr);
    }
    void TearDown() override {
        if (Made) {
            Made->Destroy();
        }
        WindowTest::TearDown();
    }

    // The id the layer gave an action.
    static int IdOf(HMENU menu, const QAction* action) {
        for (const auto& [id, item] : menu->Items) {
            if (item.Action == action) {
                return static_cast<int>(id);
            }
        }
        return -1;
    }

    TObjectRef<TWindowsObject> Made;
};

TEST_F(MenuTest, TheBarMatchesTheProgramsMenuWithHelpAtTheRight) {
    const HWND frame = Made->HWindow;
    HMENU menu = GetMenu(frame);
    ASSERT_NE(menu, nullptr);
    QMenuBar* bar = FrameWindowOf(frame)->menuBar();
    ASSERT_EQ(menu->Bar.data(), bar);

    // Four popups, then a separator that sends Help to the right end of the same bar.
    const QList<QAction*> actions = bar->actions();
    ASSERT_EQ(actions.size(), 6);
    EXPECT_TRUE(actions[4]->isSeparator());
    std::vector<QAction*> popups(actions.begin(), actions.begin() + 4);
    popups.push_back(actions[5]);
    ExpectAtTheRightEnd(bar, actions[5]);
    ASSERT_EQ(popups.size(), ProgramMenu.size());
    int checked = 0;
    for (std::size_t p = 0; p < popups.size(); ++p) {
        const ExpectedPopup& expected = ProgramMenu[p];
        SCOPED_TRACE(expected.Title);
        EXPECT_EQ(popups[p]->text().toStdString(), expected.Title);
        QMenu* popup = popups[p]->menu();
        ASSERT_NE(popup, nullptr);
        const QList<QAction*> items = popup->actions();
        ASSERT_EQ(items.size(), static_cast<int>(expected.Items.size()));
        for (std::size_t i = 0; i < expected.Items.size(); ++i) {
            const ExpectedItem& item = expected.Items[i];
            if (item.Id == 0) {
                EXPECT_TRUE(items[static_cast<int>(i)]->isSeparator());
                continue;
            }
            EXPECT_EQ(items[static_cast<int>(i)]->text().toStdString(), item.Text);
            EXPECT_EQ(IdOf(menu, items[static_cast<int>(i)]), item.Id) << item.Text;
            EXPECT_EQ(items[static_cast<int>(i)]->isEnabled(), !item.Grayed) << item.Text;
            if (items[static_cast<int>(i)]->isChecked()) {
                ++checked;
                EXPECT_EQ(item.Id, CM_ACCURACY1) << item.Text << " carries a check mark";
            }
        }
    }
    EXPECT_EQ(checked, 1) << "only \"&1\" is checked at start";
    EXPECT_TRUE(TestSeams::IsMenuItemChecked(menu, CM_ACCURACY1));
}

TEST_F(MenuTest, CheckMenuItemMovesTheMarkByCommandAndSaysWhatWasThere) {
    HMENU menu = GetMenu(Made->HWindow);
    EXPECT_EQ(CheckMenuItem(menu, CM_ACCURACY1, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(menu, CM_ACCURACY3, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(CheckMenuItem(menu, CM_ACCURACY3, MF_BYCOMMAND | MF_CHECKED), MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(menu, 4242, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(-1));
    EXPECT_FALSE(TestSeams::IsMenuItemChecked(menu, CM_ACCURACY1));
    EXPECT_TRUE(TestSeams::IsMenuItemChecked(menu, CM_ACCURACY3));
    // An unchecked item shows no check box at all.
    EXPECT_FALSE(menu->Items.at(CM_ACCURACY1).Action->isCheckable());
}

TEST_F(MenuTest, EnableMenuItemGreysByCommandAndSaysWhatWasThere) {
    HMENU menu = GetMenu(Made->HWindow);
    EXPECT_EQ(EnableMenuItem(menu, CM_CALCULATE, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_FALSE(TestSeams::IsMenuItemEnabled(menu, CM_CALCULATE));
    EXPECT_FALSE(menu->Items.at(CM_CALCULATE).Action->isEnabled());
    EXPECT_EQ(EnableMenuItem(menu, CM_CALCULATE, MF_BYCOMMAND | MF_GRAYED), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(menu, CM_BACK, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_TRUE(TestSeams::IsMenuItemEnabled(menu, CM_BACK));
    EXPECT_EQ(EnableMenuItem(menu, 4242, MF_BYCOMMAND | MF_ENABLED), -1);
    EXPECT_EQ(EnableMenuItem(nullptr, CM_BACK, MF_BYCOMMAND | MF_ENABLED), -1);
    EXPECT_EQ(EnableMenuItem(menu, CM_CALCULATE, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_TRUE(TestSeams::IsMenuItemEnabled(menu, CM_CALCULATE));
}

TEST_F(MenuTest, ChoosingAnItemLeavesItsMarkToTheProgram) {
    HMENU menu = GetMenu(Made->HWindow);
    // Choosing a checked item, and an unchecked one, as the user does.
    menu->Items.at(CM_ACCURACY1).Action->trigger();
    menu->Items.at(CM_ACCURACY2).Action->trigger();
    Pump();
    EXPECT_TRUE(TestSeams::IsMenuItemChecked(menu, CM_ACCURACY1));
    EXPECT_FALSE(TestSeams::IsMenuItemChecked(menu, CM_ACCURACY2));
}

// A frame that greys "&2" whenever one of its popups is about to open, and notes which.
class TGreyingFrame : public TMDIFrame {
public:
    TGreyingFrame() : TMDIFrame("Vortilux", "COMMANDS") { ChildMenuPos = 3; }
    bool Respond(TResponseRange range, UINT id, TMessage& msg) override {
        if (range == TResponseRange::Message && id == WM_INITMENUPOPUP) {
            Opened.push_back(LOWORD(msg.LParam));
            MenuGiven = reinterpret_cast<HMENU>(msg.WParam);
            Before = EnableMenuItem(GetMenu(HWindow), CM_ACCURACY2, MF_BYCOMMAND | MF_GRAYED);
            return true;
        }
        return TMDIFrame::Respond(range, id, msg);
    }
    std::vector<WORD> Opened;
    HMENU MenuGiven = nullptr;
    DWORD Before = 0;
};

// The frame hears of a popup before it opens, with its place in the bar, and sets the states of
// its items then; EnableMenuItem greys and enables by command and says what was there.
TEST_F(WindowTest, APopupAboutToOpenLetsTheFrameSetItsItems) {
    TestSeams::UseResourceScript(nullptr);
    TObjectRef<TGreyingFrame> frame(
        static_cast<TGreyingFrame*>(TestApplication().MakeWindow(new TGreyingFrame)));
    ASSERT_NE(frame.Get(), nullptr);
    Pump();
    const HWND window = frame->HWindow;
    HMENU menu = GetMenu(window);
    EXPECT_TRUE(TestSeams::IsMenuItemEnabled(menu, CM_ACCURACY2));

    TestSeams::ClickMenuTitle(window, 2);
    ASSERT_EQ(TestSeams::OpenMenuPopup(window), 2);
    EXPECT_EQ(frame->Opened, std::vector<WORD>{2});
    EXPECT_EQ(frame->MenuGiven, menu);
    EXPECT_EQ(frame->Before, MF_ENABLED);
    EXPECT_FALSE(TestSeams::IsMenuItemEnabled(menu, CM_ACCURACY2));
    EXPECT_TRUE(TestSeams::IsMenuItemEnabled(menu, CM_ACCURACY3));
    TestSeams::ClickMenuTitle(window, 2);

    EXPECT_EQ(EnableMenuItem(menu, CM_ACCURACY2, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_TRUE(TestSeams::IsMenuItemEnabled(menu, CM_ACCURACY2));
    EXPECT_EQ(EnableMenuItem(menu, 4242, MF_BYCOMMAND | MF_GRAYED), static_cast<DWORD>(-1));
    frame->Destroy();
    Pump();
}

TEST_F(MenuTest, GetMenuHasOnlyTheFramesMenu) {
    EXPECT_NE(GetMenu(Made->HWindow), nullptr);
    auto* frame = static_cast<TMDIFrame*>(Made.Get());
    ASSERT_NE(frame->ClientWnd, nullptr);
    EXPECT_EQ(GetMenu(frame->ClientWnd->HWindow), nullptr);
    EXPECT_EQ(GetMenu(0), nullptr);
}

} // namespace

namespace {

// Help sits at the right end of the bar and opens by the mouse, by its mnemonic and by the arrow
// keys across the bar, whether a child is maximised (its buttons then in the bar's corner) or not.
enum class Reach { Mouse, AltH, RightFromTheFirst, LeftFromTheFirst };

struct HelpCase {
    const char* Name;
    bool Maximised;
    Reach How;
};

class HelpReachTest : public WindowTest, public ::testing::WithParamInterface<HelpCase> {
protected:
    static constexpr int HelpPopup = 2; // "\b&Help" of the probe menu

    static void PressOnOpenMenu(Qt::Key key, int times) {
        for (int i = 0; i < times; ++i) {
            QWidget* popup = QApplication::activePopupWidget();
            ASSERT_NE(popup, nullptr) << "no menu is open";
            QTest::keyClick(popup, key);
            Pump();
        }
    }
};

TEST_P(HelpReachTest, HelpOpensFromTheRightEndOfTheBar) {
    const HelpCase& c = GetParam();
    ASSERT_NE(MakeFrame(), nullptr);
    AddChild();
    TProbeChild* child = AddChild();
    ASSERT_NE(child, nullptr);
    const HWND frame = Frame->HWindow;
    FrameWindow* window = FrameWindowOf(frame);
    window->activateWindow();
    Pump();
    if (c.Maximised) {
        TestSeams::MaximizeWindow(child->HWindow);
        Pump();
        ASSERT_TRUE(LookupWindow(child->HWindow)->Outer->isMaximized());
    }
    QMenuBar* bar = window->menuBar();
    QMenu* help = GetMenu(frame)->Popups[HelpPopup];
    ExpectAtTheRightEnd(bar, help->menuAction());

    switch (c.How) {
    case Reach::Mouse:
        TestSeams::ClickMenuTitle(frame, HelpPopup);
        break;
    case Reach::AltH:
        QTest::keyClick(window->focusWidget() != nullptr ? window->focusWidget() : window,
                        Qt::Key_H, Qt::AltModifier);
        break;
    case Reach::RightFromTheFirst:
        TestSeams::ClickMenuTitle(frame, 0);
        Pump();
        PressOnOpenMenu(Qt::Key_Right, HelpPopup);
        break;
    case Reach::LeftFromTheFirst:
        TestSeams::ClickMenuTitle(frame, 0);
        Pump();
        PressOnOpenMenu(Qt::Key_Left, 1);
        break;
    }
    Pump();
    EXPECT_EQ(TestSeams::OpenMenuPopup(frame), HelpPopup);
    EXPECT_TRUE(help->isVisible());
    help->close();
    Pump();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, HelpReachTest,
    ::testing::Values(HelpCase{"Mouse", false, Reach::Mouse}, HelpCase{"AltH", false, Reach::AltH},
                      HelpCase{"RightFromTheFirst", false, Reach::RightFromTheFirst},
                      HelpCase{"LeftFromTheFirst", false, Reach::LeftFromTheFirst},
                      HelpCase{"MaximisedMouse", true, Reach::Mouse},
                      HelpCase{"MaximisedAltH", true, Reach::AltH},
                      HelpCase{"MaximisedRightFromTheFirst", true, Reach::RightFromTheFirst},
                      HelpCase{"MaximisedLeftFromTheFirst", true, Reach::LeftFromTheFirst}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
