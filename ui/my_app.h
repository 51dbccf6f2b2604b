#pragma once

#include "platform/owl.h"

// The application: its main window is the MDI frame.
class TMyApp : public TApplication {
public:
    TMyApp(const char* name, int argc, char** argv);
    ~TMyApp() override;

    void InitMainWindow() override;
};
