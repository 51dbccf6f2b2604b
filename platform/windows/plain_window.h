#pragma once

// Inside the platform layer: a TWindow without an MDI frame as parent, a top-level window of
// its own or a child window inside its parent's client area.

#include "platform/owl.h"
#include "platform/windows/client_area.h"

#include <string>

// A top-level window with a surface and no frame of its own.
class PlainWindow : public ClientArea {
public:
    explicit PlainWindow(HWND window);

protected:
    void closeEvent(QCloseEvent* event) override;
};

bool CreatePlainWindow(TWindow* window, std::string& error);
