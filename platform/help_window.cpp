/*
 * Implements WinHelp with one top-level text browser. A replacement handler takes the call if set;
 * otherwise the command is turned into a page name, which ShowPage looks up in the help folders
 * and displays, or reports as not found. The browser is kept in a static QPointer, so it is reused
 * while open and created anew after it has been closed and deleted.
 */
#include "platform/help_window.h"

#include "platform/test_seams.h"
#include "platform/win_api.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

namespace {

TestSeams::WinHelpHandler& Replacement() {
    static TestSeams::WinHelpHandler handler;
    return handler;
}

QPointer<QTextBrowser>& HelpWindow() {
    static QPointer<QTextBrowser> window;
    return window;
}

// Installed beside the program, or in the build tree while it is developed.
QStringList HelpFolders() {
    QStringList folders;
    folders << QDir::cleanPath(QCoreApplication::applicationDirPath() +
                               QStringLiteral("/../share/vortilux/help"));
#ifdef VORTILUX_BUILD_HELP_DIR
    folders << QStringLiteral(VORTILUX_BUILD_HELP_DIR);
#endif
    return folders;
}

QTextBrowser* OpenHelpWindow() {
    QPointer<QTextBrowser>& window = HelpWindow();
    if (window == nullptr) {
        window = new QTextBrowser;
        // Closing deletes the browser, and the QPointer then reads null, which is what makes the
        // test above build a new one.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setOpenExternalLinks(true);
        window->setWindowTitle(QStringLiteral("Vortilux Help"));
        window->resize(640, 560);
    }
    return window;
}

void ShowPage(const QString& page) {
    QTextBrowser* window = OpenHelpWindow();
    const QStringList folders = HelpFolders();
    QString found;
    for (const QString& folder : folders) {
        if (QFileInfo::exists(folder + QLatin1Char('/') + page)) {
            found = folder + QLatin1Char('/') + page;
            // The first folder wins, so an installed page takes precedence over the one in the
            // build tree.
            break;
        }
    }
    if (found.isEmpty()) {
        // Plain text needs no escaping of the name or the folders. Both go in with one arg call,
        // so a percent sign in the name is not read as a marker.
        window->setPlainText(
            QStringLiteral("The help document \"%1\" could not be found.\n\nLooked in:\n%2")
                .arg(page, folders.join(QLatin1Char('\n'))));
    } else {
        // The search path is set first, so that files beside the page can be found while it loads.
        window->setSearchPaths({QFileInfo(found).absolutePath()});
        window->setSource(QUrl::fromLocalFile(found));
    }
    window->show();
    window->raise();
    window->activateWindow();
}

// The contents page of a help file: "vorthelp.hlp" is vorthelp.html.
QString ContentsPage(const char* file) {
    const QString name =
        QFileInfo(QString::fromLatin1(file != nullptr ? file : "")).completeBaseName();
    // Lower-cased because file names may be case-sensitive: "VORTHELP.HLP" gives "vorthelp.html".
    return name.toLower() + QStringLiteral(".html");
}

} // namespace

void TestSeams::SetWinHelpHandler(WinHelpHandler handler) {
    Replacement() = std::move(handler);
}

QWidget* HelpWindowWidget() {
    return HelpWindow().data();
}

BOOL WinHelp(HWND window, const char* helpFile, UINT command, DWORD data) {
    // Comes before the application check, so a replacement can answer without any QApplication.
    if (Replacement()) {
        Replacement()(window, helpFile != nullptr ? helpFile : "", command, data);
        return TRUE;
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return FALSE;
    }
    switch (command) {
    case HELP_QUIT:
        if (QTextBrowser* open = HelpWindow()) {
            open->close();
        }
        return TRUE;
    case HELP_INDEX:
        ShowPage(ContentsPage(helpFile));
        return TRUE;
    case HELP_HELPONHELP:
        ShowPage(QStringLiteral("using-help.html"));
        return TRUE;
    default:
        return FALSE;
    }
}
