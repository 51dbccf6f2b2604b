#include "ui/my_app.h"

#include "ui/my_mdi_frame.h"

TMyApp::TMyApp(const char* name, int argc, char** argv) : TApplication(name, argc, argv) {}

TMyApp::~TMyApp() = default;

void TMyApp::InitMainWindow() {
    auto* frame = new TMyMDIFrame(Name.c_str(), "COMMANDS");
    frame->ChildMenuPos = 3;
    frame->StartPictures = Pictures;
    MainWindow = frame;
}

void TMyApp::InitInstance() {
    HAccTable = LoadAccelerators(hInstance, "COMMANDS");
    TApplication::InitInstance();
    // A message box about a file that cannot be opened comes over the frame, not before it.
    if (auto* frame = static_cast<TMyMDIFrame*>(MainWindow)) {
        frame->OpenStartPictures();
    }
}
