#pragma once

#include "platform/owl.h"

#include <string>
#include <vector>

// The application: its main window is the MDI frame.
class TMyApp : public TApplication {
public:
    TMyApp(const char* name, int argc, char** argv);
    ~TMyApp() override;

    void InitMainWindow() override;
    // The frame made and shown, with its keys; then the pictures open.
    void InitInstance() override;

    // Picture files given on the command line, each opened in a child of its own.
    std::vector<std::string> Pictures;
};
