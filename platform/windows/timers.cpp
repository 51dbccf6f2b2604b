/*
 * Gives windows their timers: each is a Qt timer on one shared host object, and a tick is sent to
 * the window as WM_TIMER at once, not queued. A table ties window and id to the Qt timer; SetTimer
 * adds or replaces an entry, and KillTimer and KillTimersOf stop the Qt timer and remove the entry
 * together.
 */
#include "platform/windows/timers.h"

#include "platform/windows/message_dispatch.h"
#include "platform/windows/window_registry.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimerEvent>
#include <algorithm>
#include <vector>

namespace {

struct Timer {
    HWND Window;
    UINT Id;
    int QtTimer;
};

std::vector<Timer>& Timers() {
    static std::vector<Timer> timers;
    return timers;
}

// While set, SetTimer returns 0; timers already running keep ticking.
bool Failing = false;

// Ticks become WM_TIMER messages. A tick that falls while a handler works is dropped, so
// ticks never pile up behind a long handler.
class TimerHost : public QObject {
protected:
    void timerEvent(QTimerEvent* event) override {
        const auto& timers = Timers();
        auto found = std::find_if(timers.begin(), timers.end(), [event](const Timer& timer) {
            return timer.QtTimer == event->timerId();
        });
        if (found == timers.end() || InputHeld()) {
            return;
        }
        // The handler may set or kill timers, which can move the table's entries, so found must
        // not be used after this call.
        SendToWindow(found->Window, WM_TIMER, found->Id, 0);
    }
};

// The application owns the host and deletes it; the QPointer then turns null, and a later
// application gets a new host. Null while there is no application.
TimerHost* Host() {
    static QPointer<TimerHost> host;
    if (host == nullptr && QCoreApplication::instance() != nullptr) {
        host = new TimerHost;
        host->setParent(QCoreApplication::instance());
    }
    return host;
}

void Remove(std::vector<Timer>::iterator it) {
    if (TimerHost* host = Host()) {
        host->killTimer(it->QtTimer);
    }
    Timers().erase(it);
}

} // namespace

UINT SetTimer(HWND window, UINT id, UINT milliseconds, void*) {
    TimerHost* host = Host();
    if (Failing || host == nullptr || LookupWindow(window) == nullptr) {
        return 0;
    }
    auto& timers = Timers();
    auto found = std::find_if(timers.begin(), timers.end(), [window, id](const Timer& timer) {
        return timer.Window == window && timer.Id == id;
    });
    // Setting a running timer again restarts it with the new interval, which keeps window and id
    // unique in the table.
    if (found != timers.end()) {
        Remove(found);
    }
    // At least 1 ms, because a Qt timer of 0 fires on each pass of the event loop.
    const int qtTimer = host->startTimer(static_cast<int>(std::max(milliseconds, 1u)));
    if (qtTimer == 0) {
        return 0;
    }
    timers.push_back({window, id, qtTimer});
    // 0 reports failure, so a timer with id 0 is answered with 1, though its entry keeps 0.
    return id != 0 ? id : 1;
}

BOOL KillTimer(HWND window, UINT id) {
    auto& timers = Timers();
    auto found = std::find_if(timers.begin(), timers.end(), [window, id](const Timer& timer) {
        return timer.Window == window && timer.Id == id;
    });
    if (found == timers.end()) {
        return FALSE;
    }
    Remove(found);
    return TRUE;
}

void KillTimersOf(HWND window) {
    auto& timers = Timers();
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->Window == window) {
            if (TimerHost* host = Host()) {
                host->killTimer(it->QtTimer);
            }
            // erase returns the next entry, so the loop advances by itself only when nothing was
            // removed.
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
}

int LiveTimerCount() {
    return static_cast<int>(Timers().size());
}

void SetTimerFailing(bool fail) {
    Failing = fail;
}
