/*
 * Owns the window records in a map keyed by handle and finds them again from a handle or a widget.
 * Records live on the heap, so a reference stays good while other windows come and go, until its
 * own window is unregistered. LookupWindow remembers its last hit, and UnregisterWindow has to
 * keep that memory honest.
 */
#include "platform/windows/window_registry.h"

#include <QVariant>
#include <algorithm>
#include <map>
#include <memory>

namespace {

// Ordered by handle, which is creation order.
std::map<HWND, std::unique_ptr<WindowRecord>>& Registry() {
    static std::map<HWND, std::unique_ptr<WindowRecord>> registry;
    return registry;
}

// Handles run 0x100, 0x104, 0x108 and so on, leaving 0 to mean no window.
uintptr_t NextHandle = 0x100;

// SurfaceChanged looks the same window up for every plotted point.
HWND CachedHandle = 0;
WindowRecord* CachedRecord = nullptr;

} // namespace

WindowRecord& RegisterWindow(TWindowsObject* object, WindowKind kind) {
    auto record = std::make_unique<WindowRecord>();
    record->Handle = reinterpret_cast<HWND>(NextHandle);
    NextHandle += 4;
    record->Object = object;
    record->Kind = kind;
    // Taken before the pointer moves into the map; the record itself does not move.
    WindowRecord& result = *record;
    Registry().emplace(result.Handle, std::move(record));
    return result;
}

void UnregisterWindow(HWND window) {
    // Without this, a lookup of the same handle would return the freed record.
    if (window == CachedHandle) {
        CachedHandle = 0;
        CachedRecord = nullptr;
    }
    Registry().erase(window);
}

WindowRecord* LookupWindow(HWND window) {
    if (window == 0) {
        return nullptr;
    }
    if (window == CachedHandle) {
        return CachedRecord;
    }
    auto& registry = Registry();
    auto found = registry.find(window);
    if (found == registry.end()) {
        return nullptr;
    }
    CachedHandle = window;
    CachedRecord = found->second.get();
    return CachedRecord;
}

void ForEachWindow(const std::function<void(WindowRecord&)>& action) {
    // The action may register or unregister windows: walk a snapshot of the handles.
    std::vector<HWND> handles;
    for (const auto& entry : Registry()) {
        handles.push_back(entry.first);
    }
    // The fresh lookup skips windows that the action has unregistered; windows registered during
    // the walk are not visited.
    for (HWND handle : handles) {
        if (WindowRecord* record = LookupWindow(handle)) {
            action(*record);
        }
    }
}

int WindowCount() {
    return static_cast<int>(Registry().size());
}

void TagWidget(QWidget* widget, HWND window) {
    widget->setProperty(WindowHandleProperty,
                        QVariant::fromValue(reinterpret_cast<quintptr>(window)));
}

HWND WindowOfWidget(const QWidget* widget) {
    // Widgets of a window carry its handle, set when the window is made.
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant handle = w->property(WindowHandleProperty);
        if (handle.isValid()) {
            const auto window = reinterpret_cast<HWND>(handle.value<quintptr>());
            // A tag can outlive its window, as the widget is deleted later; the climb then goes on
            // to the parent.
            if (LookupWindow(window) != nullptr) {
                return window;
            }
        }
    }
    return 0;
}
