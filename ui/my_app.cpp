#include "ui/my_app.h"

#include "ui/my_mdi_frame.h"

TMyApp::TMyApp(const char* name, int argc, char** argv) : TApplication(name, argc, argv) {}

TMyApp::~TMyApp() = default;

void TMyApp::InitMainWindow() {
    auto* frame = new TMyMDIFrame(Name.c_str(), "COMMANDS");
    frame->ChildMenuPos = 3;
    MainWindow = frame;
}
