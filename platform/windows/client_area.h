#pragma once

// Inside the platform layer: the widget that shows a window's surface. It turns its events
// into messages for its window's object, unless a handler is working (then they are held).

#include "platform/win_api.h"

#include <QWidget>

// The client area of a window with a surface: presents the surface through the window's
// palette and turns mouse and key input into messages.
class ClientArea : public QWidget {
public:
    ClientArea(HWND window, QWidget* parent);

    const HWND Window;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void SendMouse(UINT message, QMouseEvent* event);
};

// The client size changed: resize the surface and invalidate what must be painted.
void ApplyClientSize(HWND window);
