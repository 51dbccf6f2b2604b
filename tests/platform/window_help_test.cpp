// Message boxes and the help window: the seams that record them, and the real ones.

#include "platform/help/help_window.h"
#include "tests/platform/window_test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>

namespace {

// The help as the build tree holds it.
const QString BuiltHelp = QStringLiteral(VORTILUX_TEST_HELP_DIR);

// Shared by the message box and help window tests, because both start from the recording seams
// that WindowTest sets up and have to leave no help window behind.
class HelpTest : public WindowTest {
protected:
    // The WinHelp handler goes first, so that HELP_QUIT reaches the real help window. A handler
    // left by a test may also hold a reference to a local of that test, which is gone by now.
    void TearDown() override {
        TestSeams::SetWinHelpHandler({});
        WinHelp(0, "vorthelp.hlp", HELP_QUIT, 0);
        // The window goes away while events are handled, so the folders are reset after this and
        // not before.
        Pump();
        TestSeams::SetHelpFolders({});
        WindowTest::TearDown();
    }
    // Null while no help window is open, since qobject_cast passes a null pointer through. Tests
    // ask again after a quit instead of keeping the old pointer.
    static QTextBrowser* Browser() { return qobject_cast<QTextBrowser*>(HelpWindowWidget()); }
    // Needs an open help window, as the browser is not checked here. Callers assert Browser()
    // first or go through OpenBothPages.
    static QString Page() { return Browser()->source().toLocalFile(); }
    // The toolbar button of that name.
    static QAction* Button(const char* text) {
        // The search starts at the top-level window, because the toolbar belongs to the window
        // around the page and not to the browser.
        for (QToolBar* bar : Browser()->window()->findChildren<QToolBar*>()) {
            for (QAction* action : bar->actions()) {
                // text() returns a copy, so stripping the mnemonic mark leaves the real label
                // alone: "&Back" is compared as "Back".
                if (action->text().remove(QLatin1Char('&')) == QLatin1String(text)) {
                    return action;
                }
            }
        }
        // Null for an unknown name. The toolbar test asserts each button once before it uses any
        // of them.
        return nullptr;
    }
    // Keeps the order of the list, which matters: the folders are searched from first to last.
    static void UseFolders(const QStringList& folders) {
        std::vector<std::string> paths;
        for (const QString& folder : folders) {
            paths.push_back(folder.toStdString());
        }
        TestSeams::SetHelpFolders(paths);
    }
    // Leaves a history of two pages, the contents page and then the page on using help, with the
    // second one showing. Back is therefore possible and Forward is not.
    void OpenBothPages() {
        WinHelp(0, "vorthelp.hlp", HELP_INDEX, 0);
        Pump();
        // This name has no extension and differs in case from the one above, yet it leads to a
        // page in the same window, so the first page stays in the history.
        WinHelp(0, "VortHelp", HELP_HELPONHELP, 0);
        Pump();
        ASSERT_NE(Browser(), nullptr);
        ASSERT_TRUE(Page().endsWith("/using-help.html")) << Page().toStdString();
    }
};

TEST_F(HelpTest, TheSeamsRecordAndAnswer) {
    ASSERT_NE(MakeFrame(), nullptr);
    // No handler is installed by this test: the fixture's own one records the box and answers
    // IDOK, so nothing waits for a user.
    EXPECT_EQ(MessageBox(Frame->HWindow, "two\nlines", "Title", MB_ICONINFORMATION), IDOK);
    ASSERT_EQ(MessageBoxes.size(), 1u);
    EXPECT_EQ(MessageBoxes[0].Owner, Frame->HWindow);
    EXPECT_EQ(MessageBoxes[0].Text, "two\nlines");
    EXPECT_EQ(MessageBoxes[0].Caption, "Title");
    EXPECT_EQ(MessageBoxes[0].Type, MB_ICONINFORMATION);

    // Owns a copy of the file name, so the record stays valid after the handler returns.
    struct Call {
        std::string File;
        UINT Command;
    };
    std::vector<Call> calls;
    // The handler refers to the local vector, so it must not be called once this test has ended.
    // TearDown removes it before it sends its own HELP_QUIT.
    TestSeams::SetWinHelpHandler([&calls](HWND, const std::string& file, UINT command, DWORD) {
        calls.push_back({file, command});
    });
    WinHelp(Frame->HWindow, "vorthelp.hlp", HELP_INDEX, 0);
    // A quit is recorded like any other command, which makes two calls in the list.
    WinHelp(Frame->HWindow, "vorthelp.hlp", HELP_QUIT, 0);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].File, "vorthelp.hlp");
    EXPECT_EQ(calls[1].Command, HELP_QUIT);
    EXPECT_EQ(HelpWindowWidget(), nullptr) << "a recorded call opened the help window";
}

// Type is what the program passes to MessageBox, Icon is what the Qt box must then show.
struct BoxCase {
    const char* Name;
    UINT Type;
    QMessageBox::Icon Icon;
};

class RealMessageBoxTest : public HelpTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(RealMessageBoxTest, ShowsTextTitleIconAndOneOkButton) {
    const BoxCase& c = GetParam();
    // Takes the recording handler away, so that the call below opens a real QMessageBox.
    TestSeams::SetMessageBoxHandler({});
    ASSERT_NE(MakeFrame(), nullptr);
    QString text;
    QString title;
    // NoIcon is also the expected answer of the Plain case, so it is the text and the button count
    // that prove the timer's code ran.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool parented = false;
    // MessageBox does not return until the box is closed, so the look at it is queued beforehand
    // and runs inside the box's own event loop. The findings are copied to locals for checking
    // afterwards.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        title = box->windowTitle();
        icon = box->icon();
        buttons = static_cast<int>(box->buttons().size());
        parented = box->parentWidget() != nullptr;
        // The click ends the modal loop. Without it the call below would never return.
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

// The name of a case becomes the end of the test's name, as in
// Boxes/RealMessageBoxTest.ShowsTextTitleIconAndOneOkButton/Hand. Information has no MB_OK because
// that flag is zero.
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
    // Starts with a slash, so that the comparison covers the whole file name and not just its end.
    const char* Page; // the page the help window shows
};

class HelpWindowTest : public HelpTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpWindowTest, ShowsThePageAndQuitClosesIt) {
    const HelpCase& c = GetParam();
    EXPECT_TRUE(WinHelp(0, c.File, c.Command, 0));
    Pump();
    QTextBrowser* browser = Browser();
    // Fatal, because the lines that follow use the pointer.
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->isVisible());
    // Compares just the end of the path, as the folder in front of it depends on the build tree.
    EXPECT_TRUE(browser->source().toLocalFile().endsWith(c.Page))
        << browser->source().toString().toStdString();
    EXPECT_FALSE(browser->toPlainText().isEmpty());
    // The quit names vorthelp.hlp even where the window was opened as VortHelp, so the two names
    // need not match.
    WinHelp(0, "vorthelp.hlp", HELP_QUIT, 0);
    Pump();
    // The browser pointer may be dead after the quit, so the widget is asked for anew.
    EXPECT_EQ(HelpWindowWidget(), nullptr);
}

// The pair of name and command picks the page: vorthelp.hlp with HELP_INDEX gives vorthelp.html,
// and VortHelp with HELP_HELPONHELP gives using-help.html.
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
    // The message names the file that was looked for, so nothing.hlp is reported with the
    // extension html.
    EXPECT_TRUE(browser->toPlainText().contains("nothing.html"));
}

// What stands at the document's path: nothing, a directory of that name, or a file of no bytes.
enum class Damage { Missing, Folder, Empty };

struct UnavailableCase {
    const char* Name;
    Damage Kind;
    const char* Says; // besides the file's name and the folder looked in
};

class UnavailableDocumentTest : public HelpTest,
                                public ::testing::WithParamInterface<UnavailableCase> {};

// Never a blank window: the page says which file and where it was looked for.
TEST_P(UnavailableDocumentTest, TheHelpWindowSaysWhichFileAndWhere) {
    const UnavailableCase& c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("vorthelp.html");
    // Missing takes neither branch and leaves the temporary folder empty.
    if (c.Kind == Damage::Folder) {
        ASSERT_TRUE(QDir().mkdir(path));
    } else if (c.Kind == Damage::Empty) {
        // Opening for writing creates the file, and the destructor closes it at the end of the
        // block with nothing in it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The temporary folder is the sole one searched, otherwise the good copy in the build tree
    // could be shown instead.
    UseFolders({folder.path()});
    // The call succeeds even though the document cannot be shown, as the window itself reports the
    // trouble.
    EXPECT_TRUE(WinHelp(0, "vorthelp.hlp", HELP_INDEX, 0));
    Pump();
    QTextBrowser* browser = Browser();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->window()->isVisible());
    const QString text = browser->toPlainText();
    EXPECT_TRUE(text.contains(c.Says)) << text.toStdString();
    EXPECT_TRUE(text.contains("\"vorthelp.html\"")) << text.toStdString();
    // The page shows the folder in the platform's own notation, with backslashes on Windows, while
    // QTemporaryDir gives forward slashes.
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(folder.path()))) << text.toStdString();

    // Mended, the same call shows the document.
    if (c.Kind == Damage::Folder) {
        // QFile::copy does not overwrite, so whatever stands at the path has to go before the good
        // document is copied there.
        ASSERT_TRUE(QDir().rmdir(path));
    } else {
        // In the Missing case there is nothing to remove, so the result is not checked.
        QFile::remove(path);
    }
    ASSERT_TRUE(QFile::copy(QDir(BuiltHelp).filePath("vorthelp.html"), path));
    WinHelp(0, "vorthelp.hlp", HELP_INDEX, 0);
    Pump();
    // Uses the browser found before the repair: the second call must load the page into the window
    // that is already open.
    EXPECT_FALSE(browser->toPlainText().contains("Help not available"));
    EXPECT_TRUE(browser->toPlainText().contains("Vortilux"));
}

INSTANTIATE_TEST_SUITE_P(
    Damages, UnavailableDocumentTest,
    ::testing::Values(UnavailableCase{"Missing", Damage::Missing, "could not be found"},
                      UnavailableCase{"AFolderOfThatName", Damage::Folder, "it is a folder"},
                      UnavailableCase{"Empty", Damage::Empty, "it is empty"}),
    [](const auto& info) { return std::string(info.param.Name); });

// An unreadable copy in the first folder gives way to a readable one in the next.
TEST_F(HelpTest, AnUnreadableCopyGivesWayToTheNextFolder) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A directory with the document's name serves as the unreadable copy.
    ASSERT_TRUE(QDir().mkdir(folder.filePath("vorthelp.html")));
    // The bad folder comes first, so the good one is reached only by passing over it.
    UseFolders({folder.path(), BuiltHelp});
    WinHelp(0, "vorthelp.hlp", HELP_INDEX, 0);
    Pump();
    ASSERT_NE(Browser(), nullptr);
    // Compares the full path, because both folders have an entry called vorthelp.html and the end
    // of the path would fit either.
    EXPECT_EQ(Page(), QDir(BuiltHelp).filePath("vorthelp.html"));
    EXPECT_FALSE(Browser()->toPlainText().contains("Help not available"));
}

// A link that leads to a page that cannot be read says so too.
TEST_F(HelpTest, ALinkToAnUnreadablePageSaysSo) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QFile::copy(QDir(BuiltHelp).filePath("using-help.html"),
                            folder.filePath("using-help.html")));
    // The page that is opened first is good, and the one it leads to is a directory.
    ASSERT_TRUE(QDir().mkdir(folder.filePath("vorthelp.html")));
    UseFolders({folder.path()});
    WinHelp(0, "VortHelp", HELP_HELPONHELP, 0);
    Pump();
    ASSERT_NE(Browser(), nullptr);
    ASSERT_TRUE(Browser()->toPlainText().contains("Using Help"));
    // Does what a click on a relative link does: the name is resolved against the current page, so
    // it points into the temporary folder. The load goes through the browser and not through
    // WinHelp.
    Browser()->setSource(Browser()->source().resolved(QUrl("vorthelp.html")));
    Pump();
    const QString text = Browser()->toPlainText();
    EXPECT_TRUE(text.contains("it is a folder")) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(folder.filePath("vorthelp.html"))));
    // The failed page takes a place in the history like any other, so Back leads from it to the
    // page before.
    Button("Back")->trigger();
    EXPECT_TRUE(Browser()->toPlainText().contains("Using Help"));
}

// Back and Forward follow the pages seen, Contents shows the contents page, Close closes.
TEST_F(HelpTest, TheToolbarGoesBackForwardToTheContentsAndCloses) {
    OpenBothPages();
    // Button() gives null for a missing name, so the four are asserted before the steps below use
    // them.
    for (const char* name : {"Back", "Forward", "Contents", "Close"}) {
        ASSERT_NE(Button(name), nullptr) << "no button " << name;
    }
    EXPECT_TRUE(Button("Back")->isEnabled());
    EXPECT_FALSE(Button("Forward")->isEnabled());
    Button("Back")->trigger();
    EXPECT_TRUE(Page().endsWith("/vorthelp.html")) << Page().toStdString();
    EXPECT_FALSE(Button("Back")->isEnabled());
    EXPECT_TRUE(Button("Forward")->isEnabled());
    Button("Forward")->trigger();
    EXPECT_TRUE(Page().endsWith("/using-help.html")) << Page().toStdString();
    // Contents counts as a new visit and not as a step back: the history becomes contents, using
    // help, contents. Back therefore lands on using help again.
    Button("Contents")->trigger();
    EXPECT_TRUE(Page().endsWith("/vorthelp.html")) << Page().toStdString();
    Button("Back")->trigger();
    EXPECT_TRUE(Page().endsWith("/using-help.html")) << Page().toStdString();
    Button("Close")->trigger();
    Pump();
    EXPECT_EQ(HelpWindowWidget(), nullptr);
}

// The keys the help page lists, pressed on the page.
TEST_F(HelpTest, TheKeysGoBackForwardToTheFirstPageAndEscapeCloses) {
    OpenBothPages();
    // Qt matches a window's shortcuts only while that window is active, so it is brought forward
    // and the page gets the focus before any key is sent.
    Browser()->window()->activateWindow();
    Browser()->setFocus();
    Pump();
    struct Step {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        const char* Page;
    };
    // Each step starts from the page the step before it left, so the order matters. Alt+Up is
    // pressed on the using help page, where going to the first page makes a visible change.
    const Step steps[] = {{Qt::Key_Left, Qt::AltModifier, "/vorthelp.html"},
                          {Qt::Key_Right, Qt::AltModifier, "/using-help.html"},
                          {Qt::Key_Up, Qt::AltModifier, "/vorthelp.html"}};
    for (const Step& step : steps) {
        QTest::keyClick(Browser(), step.Key, step.Modifiers);
        Pump();
        EXPECT_TRUE(Page().endsWith(step.Page)) << step.Page << ": " << Page().toStdString();
    }
    QTest::keyClick(Browser(), Qt::Key_Escape);
    Pump();
    EXPECT_EQ(HelpWindowWidget(), nullptr) << "Esc left the help window open";
}

// The keys the page on using help gives for reading a page, in a window small enough for the
// page to scroll: each takes the page where the page says.
TEST_F(HelpTest, TheReadingKeysThePageListsScrollThePage) {
    WinHelp(0, "VortHelp", HELP_HELPONHELP, 0);
    ASSERT_NE(Browser(), nullptr);
    // Ties the test to the text of the page: if the list of keys is reworded, this fails first and
    // says why.
    ASSERT_TRUE(Browser()->toPlainText().contains("Ctrl+Home and Ctrl+End"))
        << "the page no longer lists the keys this test presses";
    Browser()->window()->resize(420, 260);
    Browser()->window()->activateWindow();
    Browser()->setFocus();
    // The new size has to be laid out before the scroll range is read.
    Pump();
    QScrollBar* bar = Browser()->verticalScrollBar();
    // With a range of zero the top and the end would be the same value, and the checks below would
    // tell nothing.
    ASSERT_GT(bar->maximum(), 0) << "the page does not scroll";
    // Down means somewhere strictly between the top and the end.
    enum Where { Top, End, Down };
    struct Step {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        Where To;
    };
    // No step starts where it should end, so a key that does nothing fails its check. End leaves
    // from the top, Ctrl+Home from the end, Page Down from the top, Ctrl+End from the middle and
    // Home from the end.
    const Step steps[] = {{"End", Qt::Key_End, Qt::NoModifier, End},
                          {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, Top},
                          {"Page Down", Qt::Key_PageDown, Qt::NoModifier, Down},
                          {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, End},
                          {"Home", Qt::Key_Home, Qt::NoModifier, Top}};
    for (const Step& step : steps) {
        QTest::keyClick(Browser(), step.Key, step.Modifiers);
        Pump();
        switch (step.To) {
        case Top:
            EXPECT_EQ(bar->value(), 0) << step.Name;
            break;
        case End:
            EXPECT_EQ(bar->value(), bar->maximum()) << step.Name;
            break;
        case Down:
            EXPECT_GT(bar->value(), 0) << step.Name;
            // One page down must stop short of the end, so the page has to be longer than two
            // views of this small window.
            EXPECT_LT(bar->value(), bar->maximum()) << step.Name;
            break;
        }
    }
}

// TearDown depends on this, as it sends HELP_QUIT whether or not the test opened a help window.
TEST_F(HelpTest, QuitWithNoHelpWindowOpenDoesNothing) {
    EXPECT_TRUE(WinHelp(0, "vorthelp.hlp", HELP_QUIT, 0));
    EXPECT_EQ(HelpWindowWidget(), nullptr);
}

} // namespace
