#pragma once

// Inside the platform layer: the Qt widgets that windows are made of. Each turns its events
// into messages for its window's object, unless a handler is working (then they are held).

#include "platform/win_api.h"

#include <QMdiSubWindow>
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

// The frame around an MDI child: a user's close asks the child first.
class ChildFrame : public QMdiSubWindow {
public:
    explicit ChildFrame(HWND window);

    const HWND Window;

protected:
    void closeEvent(QCloseEvent* event) override;
};

// A top-level window with a surface and no frame of its own (a TWindow without an MDI parent).
class PlainWindow : public ClientArea {
public:
    explicit PlainWindow(HWND window);

protected:
    void closeEvent(QCloseEvent* event) override;
};

// A user's close of a window goes through WM_CLOSE (held while a handler works).
void RequestClose(HWND window);
// The client size changed: resize the surface and invalidate what must be painted.
void ApplyClientSize(HWND window);
