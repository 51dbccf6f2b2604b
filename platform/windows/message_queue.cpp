#include "platform/windows/message_queue.h"

#include "platform/windows/held_input.h"
#include "platform/windows/message_dispatch.h"
#include "platform/windows/refresh_throttle.h"
#include "platform/windows/virtual_keys.h"
#include "platform/windows/window_lifetime.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <deque>

namespace {

struct QueuedMessage {
    MSG Msg;
    std::unique_ptr<QEvent> Event;
    QPointer<QObject> Receiver;
    bool Peekable = true;
    bool Posted = false;  // a request posted while a handler worked: a close, "Close All"
    bool Command = false; // a menu command chosen while a handler worked
};

std::deque<QueuedMessage>& Queue() {
    static std::deque<QueuedMessage> queue;
    return queue;
}

bool IsFreshPress(const MSG& msg) {
    return msg.message == WM_KEYDOWN && (static_cast<uint32_t>(msg.lParam) & KeyWasDown) == 0;
}

// A release or a repeat of a key with no fresh press of it waiting: the key went down before
// the handler at work began, as the Enter that chose a command from a menu did.
bool EndsAnEarlierPress(const MSG& msg) {
    if (IsFreshPress(msg)) {
        return false;
    }
    return std::none_of(Queue().begin(), Queue().end(), [&msg](const QueuedMessage& queued) {
        return IsFreshPress(queued.Msg) && queued.Msg.wParam == msg.wParam;
    });
}

bool Matches(const QueuedMessage& queued, HWND window, UINT first, UINT last) {
    const MSG& msg = queued.Msg;
    // Held mouse input is no message of the queue's ranges.
    if (msg.message == 0 || !queued.Peekable) {
        return false;
    }
    if (window != 0 && msg.hwnd != window) {
        return false;
    }
    return (first == 0 && last == 0) || (msg.message >= first && msg.message <= last);
}

} // namespace

void QueueMessage(const MSG& msg, std::unique_ptr<QEvent> event, QObject* receiver) {
    Queue().push_back({msg, std::move(event), receiver});
    CatchUpLater();
}

void QueueHeldKey(const MSG& msg, std::unique_ptr<QEvent> event, QObject* receiver) {
    // Delivered afterwards like any key, but no peek sees it: letting go of the key that
    // started the work is no request to stop it.
    const bool peekable = !EndsAnEarlierPress(msg);
    QueueMessage(msg, std::move(event), receiver);
    Queue().back().Peekable = peekable;
}

void HoldMenuCommand(HWND frame, UINT commandId) {
    QueueMessage(MSG{frame, WM_COMMAND, commandId, 0});
    Queue().back().Command = true;
    Queue().back().Posted = commandId == CM_MDICLOSEALL;
}

void PostCloseRequest(HWND window) {
    QueueMessage(MSG{window, WM_CLOSE, 0, 0});
    Queue().back().Posted = true;
}

void DeliverQueuedMessages() {
    auto& queue = Queue();
    while (!queue.empty() && !InputHeld() && !HandlerRunning()) {
        QueuedMessage next = std::move(queue.front());
        queue.pop_front();
        if (next.Event != nullptr) {
            if (next.Receiver != nullptr) {
                QCoreApplication::sendEvent(next.Receiver, next.Event.get());
            }
            continue;
        }
        if (next.Command) {
            RouteCommand(next.Msg.hwnd, static_cast<UINT>(next.Msg.wParam));
        } else if (next.Msg.message == WM_CLOSE) {
            RequestClose(next.Msg.hwnd);
        } else {
            SendToWindow(next.Msg.hwnd, next.Msg.message, next.Msg.wParam, next.Msg.lParam);
        }
    }
}

int QueuedMessageCount() {
    return static_cast<int>(Queue().size());
}

std::function<void()> PeekHook;

BOOL PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
    if (PeekHook) {
        PeekHook();
    }
    RefreshIfDue();
    auto& queue = Queue();
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (Matches(*it, window, first, last)) {
            *msg = it->Msg;
            if (remove & PM_REMOVE) {
                queue.erase(it);
            }
            return TRUE;
        }
    }
    return FALSE;
}

DWORD GetQueueStatus(UINT flags) {
    RefreshIfDue();
    UINT waiting = 0;
    for (const QueuedMessage& queued : Queue()) {
        if (Matches(queued, 0, WM_KEYFIRST, WM_KEYLAST)) {
            waiting |= QS_KEY;
        }
        if (queued.Posted) {
            waiting |= QS_POSTMESSAGE;
        }
    }
    const auto status = static_cast<WORD>(waiting & flags);
    return static_cast<DWORD>(MAKELONG(status, status));
}
