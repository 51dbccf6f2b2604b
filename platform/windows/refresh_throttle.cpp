#include "platform/windows/refresh_throttle.h"

#include "platform/windows/message_dispatch.h"
#include "platform/windows/window_painting.h"

#include <QCoreApplication>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point LastRefresh;
unsigned PeekCalls = 0;
constexpr unsigned CallsPerClockRead = 16;
constexpr auto RefreshInterval = std::chrono::milliseconds(16);

void RefreshWhileWorking() {
    if (InputHeld() || QCoreApplication::instance() == nullptr) {
        return;
    }
    SetInputHeld(true);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    PresentDueWindows(true);
    SetInputHeld(false);
    LastRefresh = Clock::now();
}

} // namespace

void RefreshIfDue() {
    // Called for every pair of edge samples while rendering: the clock is read only now and
    // then.
    if (++PeekCalls >= CallsPerClockRead) {
        PeekCalls = 0;
        if (Clock::now() - LastRefresh >= RefreshInterval) {
            RefreshWhileWorking();
        }
    }
}
