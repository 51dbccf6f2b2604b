#include "engine/fractal_params.h"
#include "ui/my_mdi_child.h"
#include "ui/option_dialog.h"

#include <new>

// The dialog edits a copy; whatever way it ends, the child and the last-used settings take the
// record, which only OK has written into.
void TMyMDIChild::CMSetType(TMessage&) {
    FractalParams transfer = *this;
    TOptionDialog* dialog = new (std::nothrow) TOptionDialog(this, &transfer);
    if (!dialog) {
        return;
    }
    // The platform deletes the dialog once it has ended.
    GetApplication()->ExecDialog(dialog);

    View() = transfer.View();
    Formula() = transfer.Formula();
    DefaultParams.View() = transfer.View();
    DefaultParams.Formula() = transfer.Formula();
    Magnification = 1 / YExtent;
}
