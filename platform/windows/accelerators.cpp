#include "platform/windows/accelerators.h"

#include "platform/resources/resource_access.h"
#include "platform/windows/frame_window.h"
#include "platform/windows/input_filter.h"
#include "platform/windows/menus.h"
#include "platform/windows/message_dispatch.h"
#include "platform/windows/qt_application.h"
#include "platform/windows/virtual_keys.h"
#include "platform/windows/window_registry.h"

#include <QApplication>
#include <QWindow>
#include <map>
#include <memory>
#include <string>

namespace {

uint8_t ModifierFlags(Qt::KeyboardModifiers modifiers) {
    return static_cast<uint8_t>(((modifiers & Qt::AltModifier) ? FALT : 0) |
                                ((modifiers & Qt::ControlModifier) ? FCONTROL : 0) |
                                ((modifiers & Qt::ShiftModifier) ? FSHIFT : 0));
}

// A virtual key matches with exactly its modifiers down; a character matches what the key
// types, with Alt down only when the entry asks for it.
bool Matches(const AcceleratorResource& key, const QKeyEvent* event) {
    const uint8_t down = ModifierFlags(event->modifiers());
    if (key.Flags & FVIRTKEY) {
        return static_cast<WPARAM>(key.Key) == VirtualKeyOf(event) &&
               (key.Flags & (FALT | FCONTROL | FSHIFT)) == down;
    }
    const QString text = event->text();
    return text.size() == 1 && text.at(0).unicode() == key.Key &&
           ((key.Flags & FALT) != 0) == ((down & FALT) != 0);
}

bool IsGrayed(HWND frame, UINT id) {
    HMENU menu = GetMenu(frame);
    if (menu == nullptr) {
        return false;
    }
    const auto found = menu->Items.find(id);
    return found != menu->Items.end() && found->second.Action != nullptr &&
           !found->second.Action->isEnabled();
}

} // namespace

HACCEL LoadAccelerators(HINSTANCE, ResourceName name) {
    const std::string label = name.Name != nullptr ? name.Name : std::to_string(name.Id);
    const AcceleratorTableResource* table = LayerResources().FindAccelerators(label);
    if (table == nullptr) {
        return 0;
    }
    // One handle for each table of a script; it holds a copy, so a script put in place by a
    // test may go before the handle does.
    static std::map<const AcceleratorTableResource*, std::unique_ptr<HACCEL__>> handles;
    std::unique_ptr<HACCEL__>& handle = handles[table];
    if (handle == nullptr) {
        handle = std::make_unique<HACCEL__>();
    }
    handle->Table = *table;
    return handle.get();
}

bool TranslateAppAccelerator(QObject* receiver, const QKeyEvent* event) {
    TApplication* application = CurrentApplication();
    if (event->type() != QEvent::KeyPress || application == nullptr ||
        application->HAccTable == nullptr || application->MainWindow == nullptr ||
        QApplication::activePopupWidget() != nullptr) {
        return false;
    }
    // A modal dialog's keys are its own: it is no window of the frame.
    const HWND frame = application->MainWindow->HWindow;
    if (frame == 0 || FrameOf(WindowOfWidget(KeyTarget(receiver))) != frame) {
        return false;
    }
    for (const AcceleratorResource& key : application->HAccTable->Table.Keys) {
        if (Matches(key, event)) {
            const UINT id = static_cast<UINT>(key.Id);
            if (!IsGrayed(frame, id)) {
                RouteCommand(frame, id);
            }
            return true;
        }
    }
    return false;
}
