#include "ui/stop_dialog.h"

namespace {

// Both messages are taken here so that the platform neither sets the dialog up nor ends it on
// OK or Cancel.
constexpr TResponseEntry<TStopDialog> StopDialogTable[] = {
    OnMessage(WM_COMMAND, &TStopDialog::WMCommand),
    OnMessage(WM_INITDIALOG, &TStopDialog::WMInitDialog),
};

} // namespace

TStopDialog::TStopDialog(TWindowsObject* parent, const char* resourceName)
    : TDialog(parent, resourceName) {}

bool TStopDialog::Respond(TResponseRange range, UINT id, TMessage& msg) {
    return RespondFrom(this, StopDialogTable, range, id, msg) || TDialog::Respond(range, id, msg);
}

void TStopDialog::WMCommand(TMessage&) {}

void TStopDialog::WMInitDialog(TMessage&) {}
