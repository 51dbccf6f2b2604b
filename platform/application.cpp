/*
 * Starts Qt at most once for the process and carries the program object from construction to exit
 * code. The constructor stores the arguments and tries to start Qt; Run tries again, has
 * InitMainWindow name a main window, makes it and enters the event loop. MakeWindow turns an
 * object into a window, or reports the failure and deletes the object. The current application and
 * the stored arguments are shared by the whole process, and the arguments must stay unchanged once
 * Qt points into them.
 */
#include "platform/message_dispatch.h"
#include "platform/message_queue.h"
#include "platform/owl.h"
#include "platform/window_lifetime.h"
#include "platform/window_record.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

TApplication* Current = nullptr;

// What the program's exit code says when Run could not get going.
constexpr int NoDisplayStatus = 1;
constexpr int NoMainWindowStatus = 2;

// QApplication ends the process when it cannot reach a display, so this looks first. It checks
// only that a variable is set and not empty; it does not try to connect.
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
    // These point into Texts, so Texts must not grow or change once they are filled in.
    std::vector<char*> Pointers;
    // Qt takes the count by reference, so it has to live here and not on the stack.
    int Count = 0;
};

StoredArguments& Arguments() {
    static StoredArguments arguments;
    return arguments;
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
        for (std::string& text : arguments.Texts) {
            arguments.Pointers.push_back(text.data());
        }
        // An argument vector ends with a null that the count leaves out: two texts give three
        // pointers and a Count of 2.
        arguments.Pointers.push_back(nullptr);
        arguments.Count = static_cast<int>(arguments.Texts.size());
        // The one QApplication of the process; it lives until the process ends.
        new QApplication(arguments.Count, arguments.Pointers.data());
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

} // namespace

TApplication* CurrentApplication() {
    return Current;
}

bool EnsureQtForApplication(TApplication& application) {
    return EnsureQt(application.Name);
}

void ReportWindowFailure(TApplication& application, TWindowsObject* object,
                         const std::string& reason) {
    const HWND owner = object != nullptr && object->Parent != nullptr ? object->Parent->HWindow : 0;
    const std::string text = "The window could not be made.\n" + reason;
    // Without Qt there can be no message box, so the text goes to standard error.
    if (QCoreApplication::instance() == nullptr) {
        std::fprintf(stderr, "%s: %s\n", application.Name.c_str(), text.c_str());
        return;
    }
    MessageBox(IsWindow(owner) ? owner : 0, text.c_str(), application.Name.c_str(),
               MB_OK | MB_ICONHAND);
}

TApplication::TApplication(const char* name, int argc, char** argv)
    : Name(name != nullptr ? name : ""),
      hInstance(reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(1))) {
    Current = this;
    StoredArguments& arguments = Arguments();
    // A later application adds nothing, since Qt may already hold pointers into Texts.
    if (QCoreApplication::instance() == nullptr && arguments.Texts.empty()) {
        for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i) {
            arguments.Texts.emplace_back(argv[i]);
        }
    }
    EnsureQt(Name);
}

TApplication::~TApplication() {
    // Windows still open go with the application, the objects with them.
    std::vector<HWND> topLevel;
    // Handles are gathered first because destroying a window changes the set being walked; the
    // last one found is then destroyed first.
    ForEachWindow([&topLevel](WindowRecord& record) {
        if (record.Owner == 0) {
            topLevel.push_back(record.Handle);
        }
    });
    for (auto it = topLevel.rbegin(); it != topLevel.rend(); ++it) {
        DestroyWindowTree(*it);
    }
    // A later application may have taken the place, and then keeps it.
    if (Current == this) {
        Current = nullptr;
    }
}

void TApplication::InitMainWindow() {}

int TApplication::Run() {
    if (!EnsureQt(Name)) {
        std::fprintf(stderr,
                     "%s: there is no display to open windows on (DISPLAY, WAYLAND_DISPLAY and "
                     "QT_QPA_PLATFORM are unset). Run it on a desktop, under Xvfb (xvfb-run %s) "
                     "or with QT_QPA_PLATFORM=offscreen.\n",
                     Name.c_str(),
                     Arguments().Texts.empty() ? "vortilux" : Arguments().Texts[0].c_str());
        Status = NoDisplayStatus;
        return Status;
    }
    InitMainWindow();
    // The object is gone when MakeWindow returns null, so the pointer must go too. A Status set
    // during InitMainWindow, say 5, is kept; 0 becomes 2.
    if (MainWindow == nullptr || MakeWindow(MainWindow) == nullptr) {
        MainWindow = nullptr;
        if (Status == 0) {
            Status = NoMainWindowStatus;
        }
        return Status;
    }
    QApplication::exec();
    return Status;
}

TWindowsObject* TApplication::MakeWindow(TWindowsObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    TObjectRef<TWindowsObject> made(object);
    std::string error;
    if (!EnsureQt(Name)) {
        error = "There is no display to show it on.";
    } else if (CreateWindowFor(object, error)) {
        return made.Get(); // null if it was destroyed while it was being set up
    }
    ReportWindowFailure(*this, object, error);
    // The reference is null if the object was destroyed during the attempt or the report; deleting
    // it again would free it twice.
    if (made) {
        delete object;
    }
    return nullptr;
}
