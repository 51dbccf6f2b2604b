/*
 * Runs the program object on top of the window layer, which holds the current application, the
 * arguments and Qt itself. The constructor registers the object and tries to start Qt; Run tries
 * again, lets InitInstance make the main window and stays in the event loop until it ends. A
 * failure before the loop becomes the exit code.
 */
#include "platform/owl.h"
#include "platform/windows/qt_application.h"
#include "platform/windows/window_lifetime.h"

#include <cstdio>
#include <string>

namespace {

// What the program's exit code says when Run could not get going.
constexpr int NoDisplayStatus = 1;
constexpr int NoMainWindowStatus = 2;

} // namespace

TApplication::TApplication(const char* name, int argc, char** argv)
    : Name(name != nullptr ? name : ""),
      hInstance(reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(1))) {
    SetCurrentApplication(this);
    // Has to come before EnsureQt, which may start Qt with these arguments.
    KeepProgramArguments(argc, argv);
    EnsureQt(Name);
}

TApplication::~TApplication() {
    // Windows still open go with the application, the objects with them.
    DestroyTopLevelWindows();
    if (CurrentApplication() == this) {
        SetCurrentApplication(nullptr);
    }
}

void TApplication::InitMainWindow() {}

int TApplication::Run() {
    if (!EnsureQt(Name)) {
        std::fprintf(stderr,
                     "%s: there is no display to open windows on (DISPLAY, WAYLAND_DISPLAY and "
                     "QT_QPA_PLATFORM are unset). Run it on a desktop, under Xvfb (xvfb-run %s) "
                     "or with QT_QPA_PLATFORM=offscreen.\n",
                     Name.c_str(), ProgramCommandName().c_str());
        Status = NoDisplayStatus;
        return Status;
    }
    InitInstance();
    if (MainWindow == nullptr) {
        // A status set during InitInstance, such as 5, is kept; only 0 becomes 2.
        if (Status == 0) {
            Status = NoMainWindowStatus;
        }
        return Status;
    }
    RunEventLoop();
    return Status;
}

void TApplication::InitInstance() {
    InitMainWindow();
    // MakeWindow leaves no object behind on failure; clearing MainWindow is how Run learns of it.
    if (MainWindow != nullptr && MakeWindow(MainWindow) == nullptr) {
        MainWindow = nullptr;
    }
}

TWindowsObject* TApplication::MakeWindow(TWindowsObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    TObjectRef<TWindowsObject> made(object);
    std::string error;
    if (!EnsureQt(Name)) {
        error = "There is no display to show it on.";
    } else if (IsWindow(object->HWindow)) {
        error = "The window exists already.";
    } else if (object->Create(error)) {
        return made.Get(); // null if it was destroyed while it was being set up
    }
    ReportWindowFailure(*this, object, error);
    // The object may have been destroyed during Create or the report, so it is deleted only while
    // it still lives.
    if (made) {
        delete object;
    }
    return nullptr;
}
