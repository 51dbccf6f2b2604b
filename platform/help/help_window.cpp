/*
 * Implements WinHelp with a single Qt window that shows local HTML pages. A request first goes to
 * a replacement handler if one is set; otherwise the command picks a page name, ShowPage looks for
 * it in the help folders, and the browser loads it or builds an error page in its place. The
 * window, the contents page name and the test replacements live in function statics, so they last
 * from one call to the next. The window pointer is a QPointer that clears itself when the window
 * is deleted, and the next page request then builds a new window.
 */
#include "platform/help/help_window.h"

#include "platform/test_seams.h"
#include "platform/win_api.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>

namespace {

TestSeams::WinHelpHandler& Replacement() {
    static TestSeams::WinHelpHandler handler;
    return handler;
}

std::vector<std::string>& ReplacementFolders() {
    static std::vector<std::string> folders;
    return folders;
}

// Installed beside the program, or in the build tree while it is developed.
QStringList HelpFolders() {
    QStringList folders;
    // Replacement folders stand in for the usual ones rather than adding to them, so a test does
    // not pick up an installed page by accident.
    if (!ReplacementFolders().empty()) {
        for (const std::string& folder : ReplacementFolders()) {
            folders << QString::fromStdString(folder);
        }
        return folders;
    }
    folders << QDir::cleanPath(QCoreApplication::applicationDirPath() +
                               QStringLiteral("/../share/vortilux/help"));
#ifdef VORTILUX_BUILD_HELP_DIR
    folders << QStringLiteral(VORTILUX_BUILD_HELP_DIR);
#endif
    // Run from the build tree, both are the same folder.
    folders.removeDuplicates();
    return folders;
}

bool Readable(const QString& path) {
    QFile file(path);
    // Opening the file is the actual test, which also covers permissions; the local QFile closes
    // it again on return. An empty file passes here and is caught later, in loadResource.
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
}

// Shown in place of a page that is missing or cannot be read, so the window is never blank.
QString ErrorPage(const QString& path) {
    const QFileInfo info(path);
    QString text;
    if (!info.exists()) {
        text = QStringLiteral("<h1>Help not available</h1><p>The help document \"%1\" could not "
                              "be found.</p>")
                   .arg(info.fileName().toHtmlEscaped());
    } else {
        QFile file(path);
        // The checks run from the most specific cause down. A file that opens without trouble can
        // only have come here because it gave no content, hence "it is empty"; otherwise the
        // failed open has left its reason in errorString.
        const QString reason = info.isDir() ? QStringLiteral("it is a folder, not a file")
                               : file.open(QIODevice::ReadOnly) ? QStringLiteral("it is empty")
                                                                : file.errorString();
        // All three values go in with one arg call, which fills the markers in a single pass, so a
        // file name containing "%2" is not taken for a marker. They are escaped because names and
        // paths may hold characters such as < or &.
        text = QStringLiteral("<h1>Help not available</h1><p>The help document \"%1\" could not "
                              "be read: %2.</p><p>%3</p>")
                   .arg(info.fileName().toHtmlEscaped(), reason.toHtmlEscaped(),
                        QDir::toNativeSeparators(path).toHtmlEscaped());
    }
    text += QStringLiteral("<p>Looked in:</p><ul>");
    for (const QString& folder : HelpFolders()) {
        text += QStringLiteral("<li>%1</li>").arg(QDir::toNativeSeparators(folder).toHtmlEscaped());
    }
    return text + QStringLiteral("</ul>");
}

// Every page it loads, from WinHelp or from a link, is read here; a page that cannot be read
// becomes a page that says so.
class HelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& name) override {
        // Only local HTML gets the error page. Images, style sheets and other resources keep the
        // base class's handling, as an HTML text would be no use in their place.
        if (type == QTextDocument::HtmlResource && name.isLocalFile()) {
            const QString path = name.toLocalFile();
            QVariant page = Readable(path) ? QTextBrowser::loadResource(type, name) : QVariant();
            // The content may arrive as bytes or as a string, so both forms must be empty before
            // the page counts as missing. The invalid QVariant of an unreadable file is empty in
            // both.
            if (page.toByteArray().isEmpty() && page.toString().isEmpty()) {
                return ErrorPage(path);
            }
            return page;
        }
        return QTextBrowser::loadResource(type, name);
    }

protected:
    // Ctrl+Home and Ctrl+End go to the top and the end of the page, as the page on using help
    // says; a page that can only be read moves no cursor, so they would do nothing.
    void keyPressEvent(QKeyEvent* event) override {
        const bool home = event->key() == Qt::Key_Home;
        // The modifiers must be exactly Ctrl, so that Ctrl+Shift+Home, for example, still reaches
        // the base class.
        if ((home || event->key() == Qt::Key_End) && event->modifiers() == Qt::ControlModifier) {
            verticalScrollBar()->triggerAction(home ? QAbstractSlider::SliderToMinimum
                                                    : QAbstractSlider::SliderToMaximum);
            event->accept();
            return;
        }
        QTextBrowser::keyPressEvent(event);
    }
};

QPointer<HelpBrowser>& HelpWindow() {
    static QPointer<HelpBrowser> window;
    return window;
}

// The contents page of the help file WinHelp was last asked about.
QString& ContentsName() {
    static QString name = QStringLiteral("vorthelp.html");
    return name;
}

void ShowPage(const QString& page);

QAction* AddAction(QToolBar* bar, QStyle::StandardPixmap icon, const QString& text,
                   const QKeySequence& key) {
    QAction* action = bar->addAction(bar->style()->standardIcon(icon), text);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        // The ampersand marks the mnemonic in the button text and would show up literally in a
        // tooltip: "&Back" with Alt+Left becomes "Back (Alt+Left)".
        action->setToolTip(QStringLiteral("%1 (%2)").arg(QString(text).remove(QLatin1Char('&')),
                                                         key.toString(QKeySequence::NativeText)));
    }
    return action;
}

HelpBrowser* OpenHelpWindow() {
    QPointer<HelpBrowser>& browser = HelpWindow();
    // An open window is reused with its history and size; callers only change the page in it.
    if (browser != nullptr) {
        return browser;
    }
    auto* window = new QMainWindow;
    // Closing deletes the main window and with it the browser, its child, which sets the QPointer
    // in HelpWindow back to null.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Vortilux Help"));
    browser = new HelpBrowser(window);
    browser->setOpenExternalLinks(true);
    window->setCentralWidget(browser);

    QToolBar* bar = window->addToolBar(QStringLiteral("Navigation"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The main window's context menu offers this action to hide the toolbar; disabled, it cannot
    // take the navigation buttons away.
    bar->toggleViewAction()->setEnabled(false);
    QAction* back = AddAction(bar, QStyle::SP_ArrowBack, QStringLiteral("&Back"),
                              QKeySequence(Qt::ALT | Qt::Key_Left));
    QAction* forward = AddAction(bar, QStyle::SP_ArrowForward, QStringLiteral("&Forward"),
                                 QKeySequence(Qt::ALT | Qt::Key_Right));
    QAction* contents =
        AddAction(bar, QStyle::SP_DirHomeIcon, QStringLiteral("&Contents"), QKeySequence());
    QAction* close = AddAction(bar, QStyle::SP_DialogCloseButton, QStringLiteral("C&lose"),
                               QKeySequence(Qt::Key_Escape));
    // There is no history yet. From here on the browser's two availability signals keep the
    // buttons in step.
    back->setEnabled(false);
    forward->setEnabled(false);
    QObject::connect(back, &QAction::triggered, browser, &QTextBrowser::backward);
    QObject::connect(forward, &QAction::triggered, browser, &QTextBrowser::forward);
    QObject::connect(browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    QObject::connect(browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    // The name is read when the button is pressed, not when it is connected, so the button follows
    // the help file WinHelp was last given.
    QObject::connect(contents, &QAction::triggered, contents, [] { ShowPage(ContentsName()); });
    QObject::connect(close, &QAction::triggered, window, &QWidget::close);

    window->resize(640, 560);
    return browser;
}

// The first folder that holds the page readably; else the first that holds it at all, or the
// first folder, so that the window reports what is wrong with it.
void ShowPage(const QString& page) {
    HelpBrowser* browser = OpenHelpWindow();
    const QStringList folders = HelpFolders();
    QString readable;
    QString present;
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(page);
        if (Readable(path)) {
            readable = path;
            break;
        }
        // Only the first unreadable match is remembered, while the search goes on for a readable
        // one: a folder of that name in the first place does not hide a good file in the second.
        if (present.isEmpty() && QFileInfo::exists(path)) {
            present = path;
        }
    }
    const QString path = !readable.isEmpty()  ? readable
                         : !present.isEmpty() ? present
                                              : QDir(folders.value(0)).filePath(page);
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    // Set before the source, because loading the page may already look for files beside it.
    browser->setSearchPaths({QFileInfo(path).absolutePath()});
    // Setting the same address again would not read the file again; reload does, so a page that
    // was missing and has since appeared is shown.
    if (browser->source() == url) {
        browser->reload();
    } else {
        browser->setSource(url);
    }
    QWidget* window = browser->window();
    window->show();
    window->raise();
    window->activateWindow();
}

// The contents page of a help file: "vorthelp.hlp" is vorthelp.html. A call without a file
// name keeps the one before.
void RememberContents(const char* file) {
    // A null or empty name gives an empty base name, which leaves the remembered page alone. Only
    // the last suffix is dropped, and the result is lower-cased: "VORTHELP.HLP" becomes
    // "vorthelp.html".
    const QString name =
        QFileInfo(QString::fromLatin1(file != nullptr ? file : "")).completeBaseName();
    if (!name.isEmpty()) {
        ContentsName() = name.toLower() + QStringLiteral(".html");
    }
}

} // namespace

void TestSeams::SetWinHelpHandler(WinHelpHandler handler) {
    // An empty handler brings the built-in help window back, since WinHelp tests it before each
    // call.
    Replacement() = std::move(handler);
}

void TestSeams::SetHelpFolders(std::vector<std::string> folders) {
    // An empty list restores the usual folders.
    ReplacementFolders() = std::move(folders);
}

QWidget* HelpWindowWidget() {
    return HelpWindow().data();
}

TestSeams::HelpWindowLook TestSeams::LookOfHelpWindow() {
    HelpWindowLook look;
    if (HelpBrowser* browser = HelpWindow().data()) {
        look.Open = true;
        look.Shown = browser->isVisible();
        // The address serves as an identity: equal values in two looks taken while the window
        // stays open mean that it was reused.
        look.Window = reinterpret_cast<std::uintptr_t>(browser);
        look.PageFile = browser->source().toLocalFile().toStdString();
        look.PageText = browser->toPlainText().toStdString();
    }
    return look;
}

BOOL WinHelp(HWND window, const char* helpFile, UINT command, DWORD data) {
    // Checked ahead of the application test, so a replacement also works where no QApplication
    // exists. It gets every command, and a null file name reaches it as an empty string.
    if (Replacement()) {
        Replacement()(window, helpFile != nullptr ? helpFile : "", command, data);
        return TRUE;
    }
    // Widgets need a QApplication; with none, or with a plain QCoreApplication, the call fails
    // instead of creating a window.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return FALSE;
    }
    switch (command) {
    case HELP_QUIT:
        if (QTextBrowser* open = HelpWindow()) {
            // The stored pointer is the page view inside the main window, so window() is needed to
            // close the whole of it. With no window open, quitting still succeeds.
            open->window()->close();
        }
        return TRUE;
    case HELP_INDEX:
        RememberContents(helpFile);
        ShowPage(ContentsName());
        return TRUE;
    case HELP_HELPONHELP:
        // The page shown is fixed, but the file name is remembered so that the Contents button
        // leads to the caller's own help file.
        RememberContents(helpFile);
        ShowPage(QStringLiteral("using-help.html"));
        return TRUE;
    default:
        return FALSE;
    }
}
