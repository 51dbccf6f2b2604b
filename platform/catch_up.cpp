/*
 * Does the work that windows have marked as due, in a fixed order: new client sizes, MDI
 * activation, closing, then queued messages, and last the presenting of what these steps drew.
 */
#include "platform/frame_window.h"
#include "platform/message_dispatch.h"
#include "platform/message_queue.h"
#include "platform/window_presenting.h"
#include "platform/window_record.h"
#include "platform/window_widgets.h"

#include <vector>

void RunCatchUp() {
    std::vector<HWND> resized;
    std::vector<HWND> frames;
    std::vector<HWND> closing;
    // Handles are gathered first, since the steps below can make or destroy windows and must not
    // do so during the walk.
    ForEachWindow([&](WindowRecord& record) {
        if (record.ResizeDue) {
            resized.push_back(record.Handle);
        }
        if (FrameWindow* frame = FrameWindowOf(record.Handle); frame && frame->ActivationDue) {
            frames.push_back(record.Handle);
        }
        if (record.CloseDue) {
            closing.push_back(record.Handle);
        }
    });
    for (HWND window : resized) {
        ApplyClientSize(window);
    }
    for (HWND frame : frames) {
        SyncMdiActivation(frame);
    }
    for (HWND window : closing) {
        RequestClose(window);
    }
    DeliverQueuedMessages();
    PresentDueWindows(false);
}
