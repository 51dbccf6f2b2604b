// The frame's menu bar as the program's script makes it: every popup and item, their ids and
// order, the one check mark, Help at the right end; and check marks set by command.

#include "platform/windows/frame_window.h"
#include "platform/windows/mdi_client.h"
#include "platform/windows/menus.h"
#include "resources/resource.h"
#include "tests/platform/window_test_support.h"

#include <QMenuBar>

namespace {

struct ExpectedItem {
    const char* Text;
    int Id; // 0: a separator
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
      {"&Open Image...", CM_OPENIMAGE}}},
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

    // Four popups on the bar itself, Help alone in its right-hand corner.
    const QList<QAction*> left = bar->actions();
    ASSERT_EQ(left.size(), 4);
    ASSERT_NE(menu->RightBar, nullptr);
    EXPECT_EQ(bar->cornerWidget(Qt::TopRightCorner), menu->RightBar.data());
    const QList<QAction*> right = menu->RightBar->actions();
    ASSERT_EQ(right.size(), 1);

    std::vector<QAction*> popups(left.begin(), left.end());
    popups.push_back(right.front());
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
            EXPECT_TRUE(items[static_cast<int>(i)]->isEnabled()) << item.Text;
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

TEST_F(MenuTest, ChoosingAnItemLeavesItsMarkToTheProgram) {
    HMENU menu = GetMenu(Made->HWindow);
    // Choosing a checked item, and an unchecked one, as the user does.
    menu->Items.at(CM_ACCURACY1).Action->trigger();
    menu->Items.at(CM_ACCURACY2).Action->trigger();
    Pump();
    EXPECT_TRUE(TestSeams::IsMenuItemChecked(menu, CM_ACCURACY1));
    EXPECT_FALSE(TestSeams::IsMenuItemChecked(menu, CM_ACCURACY2));
}

TEST_F(MenuTest, GetMenuHasOnlyTheFramesMenu) {
    EXPECT_NE(GetMenu(Made->HWindow), nullptr);
    auto* frame = static_cast<TMDIFrame*>(Made.Get());
    ASSERT_NE(frame->ClientWnd, nullptr);
    EXPECT_EQ(GetMenu(frame->ClientWnd->HWindow), nullptr);
    EXPECT_EQ(GetMenu(0), nullptr);
}

} // namespace
