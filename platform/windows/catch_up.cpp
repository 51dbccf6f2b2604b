/*
 * Collects the handles of windows with a resize or activation due before acting on them, since the
 * WM_SIZE a resize sends runs a handler that may create or destroy windows while the registry is
 * being walked.
 */
#include "platform/windows/catch_up.h"

#include "platform/windows/client_area.h"
#include "platform/windows/frame_window.h"
#include "platform/windows/mdi_client.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/window_painting.h"
#include "platform/windows/window_registry.h"

#include <vector>

void RunCatchUp() {
    std::vector<HWND> resized;
    std::vector<HWND> frames;
    ForEachWindow([&](WindowRecord& record) {
        if (record.ResizeDue) {
            resized.push_back(record.Handle);
        }
        if (FrameWindow* frame = FrameWindowOf(record.Handle); frame && frame->ActivationDue) {
            frames.push_back(record.Handle);
        }
    });
    // A window that an earlier handler destroyed is passed over: ApplyClientSize looks the handle
    // up again.
    for (HWND window : resized) {
        ApplyClientSize(window);
    }
    for (HWND frame : frames) {
        SyncMdiActivation(frame);
    }
    DeliverQueuedMessages();
    PresentDueWindows(false);
}
