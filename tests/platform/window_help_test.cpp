// Message boxes and the help window: the seams that record them, and the real ones.

#include "platform/help_window.h"
#include "tests/platform/window_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTextBrowser>
#include <QTimer>

namespace {

class HelpTest : public WindowTest {
protected:
    void TearDown() override {
        TestSeams::SetWinHelpHandler({});
        WinHelp(0, "vorthelp.hlp", HELP_QUIT, 0);
        Pump();
        WindowTest::TearDown();
    }
    static QTextBrowser* Browser() { return qobject_cast<QTextBrowser*>(HelpWindowWidget()); }
};

TEST_F(HelpTest, TheSeamsRecordAndAnswer) {
    ASSERT_NE(MakeFrame(), nullptr);
    EXPECT_EQ(MessageBox(Frame->HWindow, "two\nlines", "Title", MB_ICONINFORMATION), IDOK);
    ASSERT_EQ(MessageBoxes.size(), 1u);
    EXPECT_EQ(MessageBoxes[0].Owner, Frame->HWindow);
    EXPECT_EQ(MessageBoxes[0].Text, "two\nlines");
    EXPECT_EQ(MessageBoxes[0].Caption, "Title");
    EXPECT_EQ(MessageBoxes[0].Type, MB_ICONINFORMATION);

    struct Call {
        std::string File;
        UINT Command;
    };
    std::vector<Call> calls;
    TestSeams::SetWinHelpHandler([&calls](HWND, const std::string& file, UINT command, DWORD) {
        calls.push_back({file, command});
    });
    WinHelp(Frame->HWindow, "vorthelp.hlp", HELP_INDEX, 0);
    WinHelp(Frame->HWindow, "vorthelp.hlp", HELP_QUIT, 0);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].File, "vorthelp.hlp");
    EXPECT_EQ(calls[1].Command, HELP_QUIT);
    EXPECT_EQ(HelpWindowWidget(), nullptr) << "a recorded call opened the help window";
}

struct BoxCase {
    const char* Name;
    UINT Type;
    QMessageBox::Icon Icon;
};

class RealMessageBoxTest : public HelpTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(RealMessageBoxTest, ShowsTextTitleIconAndOneOkButton) {
    const BoxCase& c = GetParam();
    TestSeams::SetMessageBoxHandler({});
    ASSERT_NE(MakeFrame(), nullptr);
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool parented = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        title = box->windowTitle();
        icon = box->icon();
        buttons = static_cast<int>(box->buttons().size());
        parented = box->parentWidget() != nullptr;
        box->buttons().value(0)->click();
    });
    EXPECT_EQ(MessageBox(Frame->HWindow, "There is not enough free memory\nto draw this image.",
                         "Error", c.Type),
              IDOK);
    EXPECT_EQ(text, "There is not enough free memory\nto draw this image.");
    EXPECT_EQ(title, "Error");
    EXPECT_EQ(icon, c.Icon);
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(parented) << "the box has no owner";
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, RealMessageBoxTest,
    ::testing::Values(BoxCase{"Hand", MB_OK | MB_ICONHAND, QMessageBox::Critical},
                      BoxCase{"Information", MB_ICONINFORMATION, QMessageBox::Information},
                      BoxCase{"Plain", MB_OK, QMessageBox::NoIcon}),
    [](const auto& info) { return std::string(info.param.Name); });

struct HelpCase {
    const char* Name;
    const char* File;
    UINT Command;
    const char* Page; // the page the help window shows
};

class HelpWindowTest : public HelpTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpWindowTest, ShowsThePageAndQuitClosesIt) {
    const HelpCase& c = GetParam();
    EXPECT_TRUE(WinHelp(0, c.File, c.Command, 0));
    Pump();
    QTextBrowser* browser = Browser();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->isVisible());
    EXPECT_TRUE(browser->source().toLocalFile().endsWith(c.Page))
        << browser->source().toString().toStdString();
    EXPECT_FALSE(browser->toPlainText().isEmpty());
    WinHelp(0, "vorthelp.hlp", HELP_QUIT, 0);
    Pump();
    EXPECT_EQ(HelpWindowWidget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, HelpWindowTest,
    ::testing::Values(HelpCase{"Index", "vorthelp.hlp", HELP_INDEX, "/vorthelp.html"},
                      HelpCase{"HelpOnHelp", "VortHelp", HELP_HELPONHELP, "/using-help.html"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(HelpTest, AMissingDocumentIsReportedInTheHelpWindow) {
    WinHelp(0, "nothing.hlp", HELP_INDEX, 0);
    Pump();
    QTextBrowser* browser = Browser();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().contains("could not be found"));
    EXPECT_TRUE(browser->toPlainText().contains("nothing.html"));
}

TEST_F(HelpTest, QuitWithNoHelpWindowOpenDoesNothing) {
    EXPECT_TRUE(WinHelp(0, "vorthelp.hlp", HELP_QUIT, 0));
    EXPECT_EQ(HelpWindowWidget(), nullptr);
}

} // namespace
