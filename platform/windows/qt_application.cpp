/*
 * Starts Qt for the process and keeps what has to outlive the start: the current application
 * object and the argument storage. KeepProgramArguments has to run before EnsureQt to have any
 * effect, since EnsureQt otherwise stores the name it is given as the only argument. RunEventLoop
 * needs an EnsureQt that returned true.
 */
#include "platform/windows/qt_application.h"

#include "platform/windows/input_filter.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

TApplication* Current = nullptr;

// QApplication aborts the process when it finds no display, so this looks first. One non-empty
// variable is enough, and whether the display answers is not tested.
bool DisplayAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

// Qt keeps the argument vector for the life of the application.
struct StoredArguments {
    std::vector<std::string> Texts;
    std::vector<char*> Pointers;
    int Count = 0;
};

StoredArguments& Arguments() {
    static StoredArguments arguments;
    return arguments;
}

} // namespace

void SetCurrentApplication(TApplication* application) {
    Current = application;
}

TApplication* CurrentApplication() {
    return Current;
}

void KeepProgramArguments(int argc, char** argv) {
    StoredArguments& arguments = Arguments();
    // Texts must not change once Pointers refers to its strings, so a second call is ignored.
    if (QCoreApplication::instance() != nullptr || !arguments.Texts.empty()) {
        return;
    }
    for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i) {
        arguments.Texts.emplace_back(argv[i]);
    }
}

std::string ProgramCommandName() {
    return Arguments().Texts.empty() ? "vortilux" : Arguments().Texts[0];
}

bool EnsureQt(const std::string& name) {
    if (QCoreApplication::instance() == nullptr) {
        if (!DisplayAvailable()) {
            return false;
        }
        StoredArguments& arguments = Arguments();
        if (arguments.Texts.empty()) {
            arguments.Texts.push_back(name);
        }
        // Pointers are taken only after the last text is in, because growing Texts could move the
        // strings. Two texts give three pointers, the last one null as argv requires, and a Count
        // of 2.
        for (std::string& text : arguments.Texts) {
            arguments.Pointers.push_back(text.data());
        }
        arguments.Pointers.push_back(nullptr);
        // QApplication holds this count by reference, so it lives in the static storage too.
        arguments.Count = static_cast<int>(arguments.Texts.size());
        // The one QApplication of the process; it lives until the process ends.
        new QApplication(arguments.Count, arguments.Pointers.data());
        // Closing the last window therefore does not end RunEventLoop; something has to quit the
        // application explicitly.
        QApplication::setQuitOnLastWindowClosed(false);
        // The name of the installed desktop entry, by which Wayland finds the program's icon.
        QGuiApplication::setDesktopFileName(QStringLiteral("io.github.vortilux.Vortilux"));
        // Installed under any prefix, the icon theme beside the program holds that icon.
        QIcon::setThemeSearchPaths(QIcon::themeSearchPaths()
                                   << QCoreApplication::applicationDirPath() +
                                          QStringLiteral("/../share/icons"));
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return false; // a process without widgets
    }
    InstallInputFilter();
    return true;
}

void RunEventLoop() {
    QApplication::exec();
}

void ReportWindowFailure(TApplication& application, TWindowsObject* object,
                         const std::string& reason) {
    const HWND owner = object != nullptr && object->Parent != nullptr ? object->Parent->HWindow : 0;
    const std::string text = "The window could not be made.\n" + reason;
    if (QCoreApplication::instance() == nullptr) {
        std::fprintf(stderr, "%s: %s\n", application.Name.c_str(), text.c_str());
        return;
    }
    // A parent whose window is already gone, or was never made, leaves the box without an owner.
    MessageBox(IsWindow(owner) ? owner : 0, text.c_str(), application.Name.c_str(),
               MB_OK | MB_ICONHAND);
}
