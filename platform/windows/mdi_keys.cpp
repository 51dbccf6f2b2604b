/*
 * Tells the MDI keys by key and modifier alone, then acts on them through the frame's area,
 * leaving the change of active child to SyncMdiActivation.
 */
#include "platform/windows/mdi_keys.h"

#include "platform/windows/frame_window.h"
#include "platform/windows/mdi_client.h"
#include "platform/windows/window_lifetime.h"

bool IsMdiKey(const QKeyEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        return false;
    }
    const int key = event->key();
    return key == Qt::Key_F4 || key == Qt::Key_F6 || key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

bool TranslateMdiKey(HWND window, const QKeyEvent* event) {
    const HWND frame = FrameOf(window);
    FrameWindow* frameWindow = FrameWindowOf(frame);
    if (frameWindow == nullptr || frameWindow->Area == nullptr) {
        return false;
    }
    if (event->key() == Qt::Key_F4) {
        if (const HWND child = ActiveMdiChild(frame)) {
            RequestClose(child);
        }
        // Used up even with no active child, so that the key does not go on to the accelerators.
        return true;
    }
    // Qt reports Shift+Tab as Key_Backtab.
    const bool backwards =
        (event->modifiers() & Qt::ShiftModifier) || event->key() == Qt::Key_Backtab;
    if (backwards) {
        frameWindow->Area->activatePreviousSubWindow();
    } else {
        frameWindow->Area->activateNextSubWindow();
    }
    // If the area's signal has already synchronised, this finds no change and returns.
    SyncMdiActivation(frame);
    return true;
}
