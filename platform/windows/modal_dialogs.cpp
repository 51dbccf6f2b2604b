/*
 * Runs modal dialogs from creation to destruction. RunModalDialog sends WM_INITDIALOG, spins the
 * window's own event loop until EndModalDialog finishes it, then destroys the window and hands
 * activation back to the owner. The handles of the running dialogs form a stack that is pushed and
 * popped around each loop, so its last entry is the innermost one.
 */
#include "platform/windows/modal_dialogs.h"

#include "platform/test_seams.h"
#include "platform/windows/dialog_window.h"
#include "platform/windows/message_dispatch.h"
#include "platform/windows/window_lifetime.h"
#include "platform/windows/window_registry.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <vector>

namespace {

std::vector<HWND>& ModalDialogs() {
    static std::vector<HWND> dialogs;
    return dialogs;
}

std::function<void(HWND)>& NextModalAction() {
    static std::function<void(HWND)> action;
    return action;
}

} // namespace

bool MakeModalDialog(TDialog* dialog, std::string& error) {
    DialogWindow* window = MakeDialogWindow(dialog, error);
    if (window != nullptr) {
        window->setModal(true);
    }
    return window != nullptr;
}

int RunModalDialog(HWND handle) {
    DialogWindow* window = DialogWindowOf(handle);
    SendToWindow(handle, WM_INITDIALOG, 0, 0);
    int result = window->result();
    // The WM_INITDIALOG handler may already have ended the dialog; no loop starts then and the
    // result read above stands.
    if (LookupWindow(handle) != nullptr && !window->Ended) {
        if (std::function<void(HWND)> action = std::move(NextModalAction())) {
            // The action serves one dialog only, and a moved-from std::function is not sure to be
            // empty.
            NextModalAction() = nullptr;
            QTimer::singleShot(0, window, [handle, action] { action(handle); });
        }
        ModalDialogs().push_back(handle);
        {
            NestedLoopScope nested;
            result = window->exec();
        }
        ModalDialogs().pop_back();
    }
    // Read before the window is destroyed; the QPointer turns null if the owner goes too.
    const QPointer<QWidget> owner = window->parentWidget();
    if (LookupWindow(handle) != nullptr) {
        DestroyWindowTree(handle); // deletes the dialog object
    }
    ReactivateOwner(owner);
    return result;
}

void ReactivateOwner(QWidget* owner) {
    if (owner == nullptr || !owner->isVisible()) {
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    // While another modal window is still open, an owner beneath it stays inactive.
    if (modal == nullptr || modal == owner->window()) {
        owner->window()->activateWindow();
    }
}

void EndModalDialog(HWND dialog, int result) {
    if (DialogWindow* window = DialogWindowOf(dialog)) {
        window->done(result);
    }
}

HWND InnermostModalDialog() {
    return ModalDialogs().empty() ? 0 : ModalDialogs().back();
}

HWND TestSeams::ActiveModalDialog() {
    return InnermostModalDialog();
}

void TestSeams::OnNextModalDialog(std::function<void(HWND dialog)> action) {
    NextModalAction() = std::move(action);
}
