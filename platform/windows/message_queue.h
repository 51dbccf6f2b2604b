#pragma once

// Inside the platform layer: the queue of messages that wait for the handler to return (key
// messages, real or posted, and held mouse input), and PeekMessage, which looks into it.

#include "platform/win_api.h"

#include <QEvent>
#include <QObject>
#include <functional>
#include <memory>

// Puts a message at the end of the queue; a Qt event that goes with it is sent to its
// receiver instead of the message when it is delivered.
void QueueMessage(const MSG& msg, std::unique_ptr<QEvent> event = nullptr,
                  QObject* receiver = nullptr);
// A key held while a handler works; it answers a peek unless it only ends a press made before
// the handler began.
void QueueHeldKey(const MSG& msg, std::unique_ptr<QEvent> event, QObject* receiver);
// A menu command chosen while a handler works, routed as the menu routes it once the handlers
// have returned. "Close All" is a request to close windows: it is posted.
void HoldMenuCommand(HWND frame, UINT commandId);
// A request to close the window while a handler works: WM_CLOSE, posted, delivered afterwards.
void PostCloseRequest(HWND window);
// Delivers what waits in the queue, in order (no handler is working).
void DeliverQueuedMessages();
int QueuedMessageCount();
// A test's action at the start of every PeekMessage (TestSeams::SetPeekHook); empty: none.
extern std::function<void()> PeekHook;
