#include "ui/option_dialog.h"

#include "engine/complex_function.h"
#include "engine/iterate.h"
#include "resources/resource.h"
#include "ui/option_text.h"

namespace {

// Room given to GetDlgItemText, terminator included: Max. Iterations reads at most 6
// characters, the double boxes at most 24.
constexpr int IterationRoom = 7;
constexpr int PlaneRoom = 25;

constexpr TResponseEntry<TOptionDialog> ResponseTable[] = {
    OnMessage(WM_INITDIALOG, &TOptionDialog::WMInitDialog),
    OnNotification(IDOK, &TOptionDialog::Ok),
    OnNotification(IDC_MAXITER, &TOptionDialog::HandleMaxIter),
    OnNotification(IDC_LEFTX, &TOptionDialog::HandleLeftX),
    OnNotification(IDC_TOPY, &TOptionDialog::HandleTopY),
    OnNotification(IDC_YEXTENT, &TOptionDialog::HandleYExtent),
    OnNotification(IDC_MAGNIFICATION, &TOptionDialog::HandleMagnification),
    OnNotification(IDC_RESET, &TOptionDialog::HandleReset),
    OnNotification(IDC_ZOOMIN, &TOptionDialog::HandleZoomIn),
    OnNotification(IDC_ZOOMOUT, &TOptionDialog::HandleZoomOut),
    OnNotification(IDC_MOVERIGHT, &TOptionDialog::HandleMoveRight),
    OnNotification(IDC_MOVELEFT, &TOptionDialog::HandleMoveLeft),
    OnNotification(IDC_MOVEDOWN, &TOptionDialog::HandleMoveDown),
    OnNotification(IDC_MOVEUP, &TOptionDialog::HandleMoveUp),
    OnNotification(IDC_ITER100, &TOptionDialog::HandleIter100),
    OnNotification(IDC_ITER900, &TOptionDialog::HandleIter900),
    OnNotification(IDC_TYPE, &TOptionDialog::HandleType),
};

bool LosesFocus(const TMessage& msg) {
    return HIWORD(msg.LParam) == EN_KILLFOCUS;
}

template <class T> TOptionValue<T> AllCopies(T value) {
    return {value, value, value};
}

template <class T> void RestoreInitial(TOptionValue<T>& value) {
    value.Current = value.Initial;
    value.Accepted = value.Initial;
}

} // namespace

TOptionDialog::TOptionDialog(TWindowsObject* parent, FractalParams* transfer)
    : TDialog(parent, "OPTION_DIALOG"), TextBuffer{},
      MaxIterations(AllCopies(transfer->MaxIterations)), LeftX(AllCopies(transfer->LeftX)),
      TopY(AllCopies(transfer->TopY)), YExtent(AllCopies(transfer->YExtent)),
      Magnification(AllCopies(1 / transfer->YExtent)), FunctionIndex(transfer->FunctionIndex),
      FractalType(transfer->FractalType), Transfer(transfer) {}

bool TOptionDialog::Respond(TResponseRange range, UINT id, TMessage& msg) {
    return RespondFrom(this, ResponseTable, range, id, msg) || TDialog::Respond(range, id, msg);
}

void TOptionDialog::WMInitDialog(TMessage&) {
    for (const char* name : FunctionNames) {
        SendDlgItemMessage(HWindow, IDC_FUNCTION, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    SendDlgItemMessage(HWindow, IDC_FUNCTION, CB_SETCURSEL, static_cast<WPARAM>(FunctionIndex), 0);
    for (const char* name : FractalTypeNames) {
        SendDlgItemMessage(HWindow, IDC_TYPE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    SendDlgItemMessage(HWindow, IDC_TYPE, CB_SETCURSEL, static_cast<WPARAM>(FractalType), 0);
    EnableFunctionList();
    ShowMaxIter();
    ShowLeftX();
    ShowTopY();
    ShowYExtent();
    ShowMagnification();
}

void TOptionDialog::Ok(TMessage& msg) {
    // A list without a selection (CB_ERR) leaves the record's index as it came in, so that no
    // index outside the name lists reaches the child.
    const LRESULT type = SendDlgItemMessage(HWindow, IDC_TYPE, CB_GETCURSEL, 0, 0);
    if (type >= 0 && type < FractalTypeCount) {
        Transfer->FractalType = static_cast<int16_t>(type);
    }
    const LRESULT function = SendDlgItemMessage(HWindow, IDC_FUNCTION, CB_GETCURSEL, 0, 0);
    if (function >= 0 && function < FunctionCount) {
        Transfer->FunctionIndex = static_cast<int16_t>(function);
    }
    Transfer->MaxIterations = MaxIterations.Current;
    Transfer->LeftX = LeftX.Current;
    Transfer->TopY = TopY.Current;
    Transfer->YExtent = YExtent.Current;
    TDialog::Ok(msg);
}

void TOptionDialog::HandleMaxIter(TMessage& msg) {
    if (!LosesFocus(msg)) {
        return;
    }
    GetDlgItemText(HWindow, IDC_MAXITER, TextBuffer, IterationRoom);
    MaxIterations.Current = SettleIterations(TextBuffer, MaxIterations.Accepted);
    MaxIterations.Accepted = MaxIterations.Current;
    ShowMaxIter();
}

void TOptionDialog::HandleLeftX(TMessage& msg) {
    if (!LosesFocus(msg)) {
        return;
    }
    GetDlgItemText(HWindow, IDC_LEFTX, TextBuffer, PlaneRoom);
    LeftX.Current = SettleCoordinate(TextBuffer, LeftX.Current, LeftX.Accepted);
    LeftX.Accepted = LeftX.Current;
    ShowLeftX();
}

void TOptionDialog::HandleTopY(TMessage& msg) {
    if (!LosesFocus(msg)) {
        return;
    }
    GetDlgItemText(HWindow, IDC_TOPY, TextBuffer, PlaneRoom);
    TopY.Current = SettleCoordinate(TextBuffer, TopY.Current, TopY.Accepted);
    TopY.Accepted = TopY.Current;
    ShowTopY();
}

void TOptionDialog::HandleYExtent(TMessage& msg) {
    if (!LosesFocus(msg)) {
        return;
    }
    GetDlgItemText(HWindow, IDC_YEXTENT, TextBuffer, PlaneRoom);
    YExtent.Current = SettleExtent(TextBuffer, YExtent.Current, YExtent.Accepted);
    YExtent.Accepted = YExtent.Current;
    ShowYExtent();
    // Magnification's own box keeps the value it falls back to.
    Magnification.Current = 1 / YExtent.Current;
    ShowMagnification();
}

void TOptionDialog::HandleMagnification(TMessage& msg) {
    if (!LosesFocus(msg)) {
        return;
    }
    GetDlgItemText(HWindow, IDC_MAGNIFICATION, TextBuffer, PlaneRoom);
    Magnification.Current = SettleExtent(TextBuffer, Magnification.Current, Magnification.Accepted);
    Magnification.Accepted = Magnification.Current;
    ShowMagnification();
    // A magnification the dialog opened with outside the usable range (an infinity, from a
    // vanishing extent) would pass on a zero extent; the extent stays as it is instead.
    if (IsUsableExtent(Magnification.Current)) {
        YExtent.Current = 1 / Magnification.Current;
        ShowYExtent();
    }
}

void TOptionDialog::HandleReset(TMessage&) {
    RestoreInitial(MaxIterations);
    RestoreInitial(LeftX);
    RestoreInitial(TopY);
    RestoreInitial(YExtent);
    RestoreInitial(Magnification);
    ShowMaxIter();
    ShowLeftX();
    ShowTopY();
    ShowYExtent();
    ShowMagnification();
}

// The zooms keep the top-left corner; the moves step a quarter of the Y extent on either axis.
void TOptionDialog::HandleZoomIn(TMessage&) {
    StepExtent(YExtent.Current / 2.0);
}

void TOptionDialog::HandleZoomOut(TMessage&) {
    StepExtent(YExtent.Current * 2.0);
}

void TOptionDialog::HandleMoveRight(TMessage&) {
    StepLeftX(YExtent.Current / 4.0 + LeftX.Current);
}

void TOptionDialog::HandleMoveLeft(TMessage&) {
    StepLeftX(LeftX.Current - YExtent.Current / 4.0);
}

void TOptionDialog::HandleMoveDown(TMessage&) {
    StepTopY(TopY.Current - YExtent.Current / 4.0);
}

void TOptionDialog::HandleMoveUp(TMessage&) {
    StepTopY(YExtent.Current / 4.0 + TopY.Current);
}

void TOptionDialog::HandleIter100(TMessage&) {
    MaxIterations.Current = 100;
    ShowMaxIter();
}

void TOptionDialog::HandleIter900(TMessage&) {
    MaxIterations.Current = 900;
    ShowMaxIter();
}

void TOptionDialog::HandleType(TMessage& msg) {
    if (HIWORD(msg.LParam) != CBN_SELCHANGE) {
        return;
    }
    FractalType = static_cast<int16_t>(SendDlgItemMessage(HWindow, IDC_TYPE, CB_GETCURSEL, 0, 0));
    EnableFunctionList();
}

void TOptionDialog::ShowMaxIter() {
    FormatIterationText(MaxIterations.Current, TextBuffer, sizeof TextBuffer);
    SendDlgItemMessage(HWindow, IDC_MAXITER, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(TextBuffer));
}

void TOptionDialog::ShowLeftX() {
    ShowPlaneValue(IDC_LEFTX, LeftX.Current);
}

void TOptionDialog::ShowTopY() {
    ShowPlaneValue(IDC_TOPY, TopY.Current);
}

void TOptionDialog::ShowYExtent() {
    ShowPlaneValue(IDC_YEXTENT, YExtent.Current);
}

void TOptionDialog::ShowMagnification() {
    ShowPlaneValue(IDC_MAGNIFICATION, Magnification.Current);
}

void TOptionDialog::ShowPlaneValue(int controlId, double value) {
    FormatPlaneText(value, TextBuffer, sizeof TextBuffer);
    SendDlgItemMessage(HWindow, controlId, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(TextBuffer));
}

// Only the formula types that apply a complex function use the Function list.
void TOptionDialog::EnableFunctionList() {
    const bool usesFunction = FractalType == 2 || FractalType == 4 || FractalType == 5;
    EnableWindow(GetDlgItem(HWindow, IDC_FUNCTION), usesFunction ? TRUE : FALSE);
}

void TOptionDialog::StepExtent(double extent) {
    if (!IsUsableExtent(extent)) {
        return;
    }
    YExtent.Current = extent;
    Magnification.Current = 1 / extent;
    ShowYExtent();
    ShowMagnification();
}

void TOptionDialog::StepLeftX(double leftX) {
    if (!IsUsableCoordinate(leftX)) {
        return;
    }
    LeftX.Current = leftX;
    ShowLeftX();
}

void TOptionDialog::StepTopY(double topY) {
    if (!IsUsableCoordinate(topY)) {
        return;
    }
    TopY.Current = topY;
    ShowTopY();
}
