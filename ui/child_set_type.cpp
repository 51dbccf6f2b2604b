#include "engine/fractal_params.h"
#include "ui/my_mdi_child.h"
#include "ui/option_dialog.h"

#include <new>

// The dialog edits a copy; whatever way it ends, the child and the last-used settings take the
// record, which only OK has written into.
void TMyMDIChild::CMSetType(TMessage&) {
    OptionTransfer transfer{MaxIterations, LeftX, TopY, YExtent, FunctionIndex, FractalType};
    TOptionDialog* dialog = new (std::nothrow) TOptionDialog(this, &transfer);
    if (!dialog) {
        return;
    }
    // The platform deletes the dialog once it has ended.
    GetApplication()->ExecDialog(dialog);

    MaxIterations = transfer.MaxIterations;
    LeftX = transfer.LeftX;
    TopY = transfer.TopY;
    YExtent = transfer.YExtent;
    FunctionIndex = transfer.FunctionIndex;
    FractalType = transfer.FractalType;
    DefaultParams.MaxIterations = transfer.MaxIterations;
    DefaultParams.LeftX = transfer.LeftX;
    DefaultParams.TopY = transfer.TopY;
    DefaultParams.YExtent = transfer.YExtent;
    DefaultParams.FunctionIndex = transfer.FunctionIndex;
    DefaultParams.FractalType = transfer.FractalType;
    Magnification = 1 / YExtent;
}
