/*
 * Makes and ends dialogs of both kinds: ExecDialog makes a modal one and runs it until it gives a
 * result, while Create makes a modeless one. IsModal, set by ExecDialog, decides how OK and Cancel
 * close it.
 */
#include "platform/owl.h"
#include "platform/windows/dialog_window.h"
#include "platform/windows/modal_dialogs.h"
#include "platform/windows/qt_application.h"
#include "platform/windows/window_lifetime.h"

#include <string>

namespace {

constexpr TResponseEntry<TDialog> DialogTable[] = {
    OnNotification(IDOK, &TDialog::Ok),
    OnNotification(IDCANCEL, &TDialog::Cancel),
};

void EndDialog(TDialog* dialog, int result) {
    if (!dialog->IsModal) {
        dialog->Destroy();
        return;
    }
    EndModalDialog(dialog->HWindow, result);
}

} // namespace

TDialog::TDialog(TWindowsObject* parent, const char* resourceName)
    : TWindowsObject(parent), Resource(resourceName != nullptr ? resourceName : "") {}

void TDialog::Ok(TMessage&) {
    // OK can be refused by CanClose, which leaves the dialog open; Cancel does not ask.
    if (CanClose()) {
        EndDialog(this, IDOK);
    }
}

void TDialog::Cancel(TMessage&) {
    EndDialog(this, IDCANCEL);
}

bool TDialog::Create(std::string& error) {
    return CreateModelessDialog(this, error);
}

bool TDialog::Respond(TResponseRange range, UINT id, TMessage& msg) {
    return RespondFrom(this, DialogTable, range, id, msg) ||
           TWindowsObject::Respond(range, id, msg);
}

int TApplication::ExecDialog(TDialog* dialog) {
    if (dialog == nullptr) {
        return -1;
    }
    // Set before the window is made, so that a dialog ended during its setup takes the modal way
    // out.
    dialog->IsModal = true;
    std::string error;
    if (!EnsureQt(Name) || !MakeModalDialog(dialog, error)) {
        // EnsureQt fills in no reason, so its failure arrives here with error empty.
        if (error.empty()) {
            error = "There is no display to show the dialog on.";
        }
        ReportWindowFailure(*this, dialog, error);
        delete dialog;
        return -1;
    }
    return RunModalDialog(dialog->HWindow);
}
