#include "platform/windows/menus.h"

#include "platform/windows/frame_window.h"
#include "platform/windows/message_dispatch.h"
#include "platform/windows/message_queue.h"

#include <QProxyStyle>
#include <QString>

namespace {

// A menu bar whose separator sends the titles after it to the right end, as the Motif and
// Windows styles do.
class RightAlignedBarStyle : public QProxyStyle {
public:
    explicit RightAlignedBarStyle(QObject* owner) { setParent(owner); }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_DrawMenuBarSeparator) {
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

void AddItems(QMenu* popup, HWND frame, const std::vector<MenuItemResource>& items, HMENU__& menu);

// A command chosen while a handler works (the menus work meanwhile) waits for it to return.
void ChooseCommand(HWND frame, UINT id) {
    if (InputHeld() || HandlerRunning()) {
        HoldMenuCommand(frame, id);
    } else {
        RouteCommand(frame, id);
    }
}

QMenu* MakePopup(QWidget* parent, HWND frame, const MenuItemResource& resource, HMENU__& menu) {
    QString title = QString::fromStdString(resource.Text);
    if (title.startsWith(QChar('\b'))) {
        title.remove(0, 1);
    }
    auto* popup = new QMenu(title, parent);
    popup->setEnabled(!resource.Grayed);
    AddItems(popup, frame, resource.Items, menu);
    return popup;
}

void AddItems(QMenu* popup, HWND frame, const std::vector<MenuItemResource>& items, HMENU__& menu) {
    for (const MenuItemResource& item : items) {
        if (item.IsSeparator) {
            popup->addSeparator();
            continue;
        }
        if (item.IsPopup) {
            popup->addMenu(MakePopup(popup, frame, item, menu));
            continue;
        }
        QAction* action = popup->addAction(QString::fromStdString(item.Text));
        action->setEnabled(!item.Grayed);
        const UINT id = static_cast<UINT>(item.Id);
        HMENU__::Item& entry = menu.Items[id];
        entry.Action = action;
        SetItemChecked(entry, item.Checked);
        QObject::connect(action, &QAction::triggered, action, [frame, id, &menu] {
            // Qt toggles a checkable item when it is chosen; the program sets the marks.
            auto found = menu.Items.find(id);
            if (found != menu.Items.end()) {
                SetItemChecked(found->second, found->second.Checked);
            }
            ChooseCommand(frame, id);
        });
    }
}

} // namespace

void SetItemChecked(HMENU__::Item& item, bool checked) {
    item.Checked = checked;
    if (item.Action != nullptr) {
        // Only a checked item is checkable, so an unchecked one shows no box at all.
        item.Action->setCheckable(checked);
        item.Action->setChecked(checked);
    }
}

void BuildMenuBar(QMainWindow* window, HWND frame, const MenuResource& resource, HMENU__& menu) {
    QMenuBar* bar = window->menuBar();
    menu.Bar = bar;
    bool rightAligned = false;
    for (const MenuItemResource& item : resource.Items) {
        if (!item.IsPopup) {
            if (item.IsSeparator) {
                continue;
            }
            // A command directly on the bar.
            QAction* action = bar->addAction(QString::fromStdString(item.Text));
            const UINT id = static_cast<UINT>(item.Id);
            menu.Items[id].Action = action;
            QObject::connect(action, &QAction::triggered, action,
                             [frame, id] { ChooseCommand(frame, id); });
            continue;
        }
        if (!item.Text.empty() && item.Text[0] == '\b' && !rightAligned) {
            // What follows a separator on the bar sits at its right end, in the bar itself, so
            // the arrow keys and the mnemonics reach it and a maximised child's buttons in the
            // bar's corner go beside it, not over it.
            // The window owns the style and deletes it after the bar, its first child.
            bar->setStyle(new RightAlignedBarStyle(window));
            bar->addSeparator();
            rightAligned = true;
        }
        QMenu* popup = MakePopup(bar, frame, item, menu);
        bar->addMenu(popup);
        const auto place = static_cast<WORD>(menu.Popups.size());
        menu.Popups.push_back(popup);
        // The program sets its items' states now; not while a handler works, when the menus
        // still open but no message may reach the program.
        QObject::connect(popup, &QMenu::aboutToShow, popup, [frame, place, &menu] {
            if (!InputHeld() && !HandlerRunning()) {
                SendToWindow(frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(&menu),
                             MAKELONG(place, 0));
            }
        });
    }
}

HMENU GetMenu(HWND window) {
    FrameWindow* frame = FrameWindowOf(window);
    return frame != nullptr ? frame->Menu.get() : nullptr;
}

DWORD CheckMenuItem(HMENU menu, UINT id, UINT flags) {
    if (menu == nullptr) {
        return static_cast<DWORD>(-1);
    }
    auto found = menu->Items.find(id);
    if (found == menu->Items.end()) {
        return static_cast<DWORD>(-1);
    }
    const DWORD previous = found->second.Checked ? MF_CHECKED : MF_UNCHECKED;
    SetItemChecked(found->second, (flags & MF_CHECKED) != 0);
    return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT id, UINT flags) {
    if (menu == nullptr) {
        return -1;
    }
    auto found = menu->Items.find(id);
    if (found == menu->Items.end() || found->second.Action == nullptr) {
        return -1;
    }
    QAction* action = found->second.Action;
    const BOOL previous = action->isEnabled() ? MF_ENABLED : MF_GRAYED;
    action->setEnabled((flags & MF_GRAYED) == 0);
    return previous;
}
