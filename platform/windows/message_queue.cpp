#include "platform/windows/message_queue.h"

#include "platform/windows/client_area.h"
#include "platform/windows/cursors.h"
#include "platform/windows/frame_window.h"
#include "platform/windows/held_input.h"
#include "platform/windows/mdi_client.h"
#include "platform/windows/message_dispatch.h"
#include "platform/windows/virtual_keys.h"
#include "platform/windows/window_lifetime.h"
#include "platform/windows/window_painting.h"
#include "platform/windows/window_registry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <chrono>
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

// The widget a key event is meant for: the focus widget of the window it came to.
QWidget* KeyTarget(QObject* receiver) {
    if (auto* widget = qobject_cast<QWidget*>(receiver)) {
        return widget;
    }
    if (auto* window = qobject_cast<QWindow*>(receiver)) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() == window) {
                return top->focusWidget() != nullptr ? top->focusWidget() : top;
            }
        }
    }
    return QApplication::focusWidget();
}

bool IsMdiKey(const QKeyEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        return false;
    }
    const int key = event->key();
    return key == Qt::Key_F4 || key == Qt::Key_F6 || key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

// The system keys of MDI act on the active child of the frame the key came to.
bool TranslateMdiKey(QObject* receiver, const QKeyEvent* event) {
    const HWND frame = FrameOf(WindowOfWidget(KeyTarget(receiver)));
    FrameWindow* window = FrameWindowOf(frame);
    if (window == nullptr || window->Area == nullptr) {
        return false;
    }
    if (event->key() == Qt::Key_F4) {
        if (const HWND child = ActiveMdiChild(frame)) {
            RequestClose(child);
        }
        return true;
    }
    const bool backwards =
        (event->modifiers() & Qt::ShiftModifier) || event->key() == Qt::Key_Backtab;
    if (backwards) {
        window->Area->activatePreviousSubWindow();
    } else {
        window->Area->activateNextSubWindow();
    }
    SyncMdiActivation(frame);
    return true;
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

void HoldKey(QObject* receiver, QKeyEvent* event) {
    const bool release = event->type() == QEvent::KeyRelease;
    const MSG msg{WindowOfWidget(KeyTarget(receiver)), release ? WM_KEYUP : WM_KEYDOWN,
                  VirtualKeyOf(event), KeyMessageLParam(event, release)};
    // Delivered afterwards like any key, but no peek sees it: letting go of the key that
    // started the work is no request to stop it.
    const bool peekable = !EndsAnEarlierPress(msg);
    QueueMessage(msg, std::unique_ptr<QEvent>(event->clone()), receiver);
    Queue().back().Peekable = peekable;
}

bool IsMouseInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}

class InputFilter : public QObject {
protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (InputHeld()) {
                HoldKey(receiver, key);
                return true;
            }
            return type == QEvent::KeyPress && IsMdiKey(key) && TranslateMdiKey(receiver, key);
        }
        if (type == QEvent::ShortcutOverride) {
            // Taking the override keeps menu shortcuts from firing on a held key.
            if (InputHeld() || IsMdiKey(static_cast<QKeyEvent*>(event))) {
                event->accept();
                return true;
            }
            return false;
        }
        if (IsMouseInput(type)) {
            if (InputHeld() && ReachesMenus(receiver, event)) {
                return false; // what the menus choose waits (HoldMenuCommand)
            }
            if (InputHeld()) {
                NoteHeldClick(receiver, event);
                // Moves are not worth keeping; presses, releases and the wheel come afterwards.
                if (type != QEvent::MouseMove && type != QEvent::NonClientAreaMouseMove &&
                    type != QEvent::TabletMove && type != QEvent::TouchUpdate) {
                    QueueMessage(MSG{0, 0, 0, 0}, std::unique_ptr<QEvent>(event->clone()),
                                 receiver);
                }
                return true;
            }
            if (type == QEvent::MouseMove) {
                MouseMovedAfterSetCursor();
            }
        }
        return false;
    }
};

using Clock = std::chrono::steady_clock;
Clock::time_point LastRefresh;
unsigned LookCalls = 0;
constexpr unsigned CallsPerClockRead = 16;
constexpr auto RefreshInterval = std::chrono::milliseconds(16);

// Lets Qt run its queue with input held back, so that the user watches the drawing.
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

// A rendering looks into the queue for every pair of edge samples, and more often meanwhile: the
// clock is read only now and then.
void LookNowAndThen() {
    if (++LookCalls >= CallsPerClockRead) {
        LookCalls = 0;
        if (Clock::now() - LastRefresh >= RefreshInterval) {
            RefreshWhileWorking();
        }
    }
}

} // namespace

void InstallInputFilter() {
    static InputFilter* filter = nullptr;
    if (filter == nullptr) {
        filter = new InputFilter;
        filter->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
}

void QueueMessage(const MSG& msg, std::unique_ptr<QEvent> event, QObject* receiver) {
    Queue().push_back({msg, std::move(event), receiver});
    CatchUpLater();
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
    LookNowAndThen();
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
    LookNowAndThen();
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
