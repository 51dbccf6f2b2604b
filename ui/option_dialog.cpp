/*
 * Edits a fractal's view, iteration limit, type and function, and writes them to Transfer only on
 * OK. The view is held twice: as doubles in the Current copies, and in Full, which can also carry
 * long numbers where doubles are too coarse. A typed plane value or a button step is tried in full
 * precision first; when the view does not need that, the double is changed and Recombine rebuilds
 * Full around it. On either path Full's doubles have to end up equal to the Current values,
 * because the boxes show the one and OK hands back the other.
 */
#include "ui/option_dialog.h"

#include "engine/complex_function.h"
#include "engine/deep_plane_view.h"
#include "engine/iterate.h"
#include "resources/resource.h"
#include "ui/option_text.h"

#include <cmath>

namespace {

// Room given to GetDlgItemText, terminator included: Max. Iterations reads at most 6
// characters, the double boxes at most 24.
constexpr int IterationRoom = 7;
constexpr int PlaneRoom = 25;
// The plane boxes take any number of digits; this many is far past any view worth drawing.
constexpr int WholeRoom = 1 << 16;
// The digits a deep view's Magnification box shows.
constexpr int MagnificationDigits = 15;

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

// The notification code sits in the high word of LParam. Edit boxes also notify on each change, so
// without this test a half-typed number would be settled and overwritten.
bool LosesFocus(const TMessage& msg) {
    return HIWORD(msg.LParam) == EN_KILLFOCUS;
}

template <class T> TOptionValue<T> AllCopies(T value) {
    return {value, value, value};
}

// Accepted goes back too; otherwise a zero typed after Reset would bring back a value from before
// it.
template <class T> void RestoreInitial(TOptionValue<T>& value) {
    value.Current = value.Initial;
    value.Accepted = value.Initial;
}

// Strips blanks and tabs at both ends; text of nothing else becomes empty. FormatPlaneText pads to
// 16 characters, so a box that was not edited usually reads back with leading blanks.
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A typed zero falls back to the accepted value, whatever the depth.
bool ReadsAsZero(const std::string& text) {
    const ParsedBigFloat value = BigFloat::FromText(text);
    return value.Value && value.Value->IsZero();
}

} // namespace

// The three copies of each value start out equal. Magnification is derived, not read: an extent of
// 0.25 opens as 4, and an extent of zero as infinity.
TOptionDialog::TOptionDialog(TWindowsObject* parent, FractalParams* transfer)
    : TDialog(parent, "OPTION_DIALOG"), TextBuffer{},
      MaxIterations(AllCopies(transfer->MaxIterations)), LeftX(AllCopies(transfer->LeftX)),
      TopY(AllCopies(transfer->TopY)), YExtent(AllCopies(transfer->YExtent)),
      Magnification(AllCopies(1 / transfer->YExtent)), Full(transfer->View()),
      InitialFull(transfer->View()), FunctionIndex(transfer->FunctionIndex),
      FractalType(transfer->FractalType), Transfer(transfer) {}

bool TOptionDialog::Respond(TResponseRange range, UINT id, TMessage& msg) {
    return RespondFrom(this, ResponseTable, range, id, msg) || TDialog::Respond(range, id, msg);
}

// The names are added in array order because the selection is set, and read back in Ok, by list
// position.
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
    // Full is assigned whole, so the long numbers of a deep view travel with its doubles. This
    // precedes the base handler so that the record is complete when the dialog ends.
    Transfer->View() = Full;
    TDialog::Ok(msg);
}

void TOptionDialog::HandleMaxIter(TMessage& msg) {
    if (!LosesFocus(msg)) {
        return;
    }
    // At most six characters are read, so 1234567 settles as 123456. Text without a leading number
    // reads as 0 and gives the accepted limit.
    GetDlgItemText(HWindow, IDC_MAXITER, TextBuffer, IterationRoom);
    MaxIterations.Current = SettleIterations(TextBuffer, MaxIterations.Accepted);
    MaxIterations.Accepted = MaxIterations.Current;
    ShowMaxIter();
}

void TOptionDialog::HandleLeftX(TMessage& msg) {
    if (!LosesFocus(msg)) {
        return;
    }
    const std::string text = BoxText(IDC_LEFTX);
    const std::string typed = Trimmed(text);
    // The typed text is joined with the full text of the other two numbers, and TakeFull succeeds
    // only if that view needs more than doubles. Otherwise the first 24 characters are read as a
    // double: unreadable or unusable text keeps Current, and zero gives Accepted. Zero skips the
    // full path so that this fallback holds at any depth.
    if (ReadsAsZero(typed) || !TakeFull(typed, TopText(Full), ExtentText(Full))) {
        LeftX.Current =
            SettleCoordinate(text.substr(0, PlaneRoom - 1).c_str(), LeftX.Current, LeftX.Accepted);
        Recombine();
    }
    // Both paths have set Current by now, ShowFull doing so on the full one, so the settled value
    // becomes the next fallback.
    LeftX.Accepted = LeftX.Current;
    ShowLeftX();
}

void TOptionDialog::HandleTopY(TMessage& msg) {
    if (!LosesFocus(msg)) {
        return;
    }
    const std::string text = BoxText(IDC_TOPY);
    const std::string typed = Trimmed(text);
    // Same two paths as for the left edge, with the typed text in the place of the top.
    if (ReadsAsZero(typed) || !TakeFull(LeftText(Full), typed, ExtentText(Full))) {
        TopY.Current =
            SettleCoordinate(text.substr(0, PlaneRoom - 1).c_str(), TopY.Current, TopY.Accepted);
        Recombine();
    }
    TopY.Accepted = TopY.Current;
    ShowTopY();
}

void TOptionDialog::HandleYExtent(TMessage& msg) {
    if (!LosesFocus(msg)) {
        return;
    }
    const std::string text = BoxText(IDC_YEXTENT);
    const std::string typed = Trimmed(text);
    // An extent typed with many digits can make the view deep by itself, even if the corner is
    // short.
    if (ReadsAsZero(typed) || !TakeFull(LeftText(Full), TopText(Full), typed)) {
        YExtent.Current =
            SettleExtent(text.substr(0, PlaneRoom - 1).c_str(), YExtent.Current, YExtent.Accepted);
        Recombine();
    }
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
    const std::string text = BoxText(IDC_MAGNIFICATION);
    const std::string typed = Trimmed(text);
    const ParsedBigFloat magnification = BigFloat::FromText(typed);
    const DeepView full = FullNumbersOf(Full);
    // A magnification beyond doubles is refused as always; its extent may be typed instead.
    if (magnification.Value && !magnification.Value->IsZero() &&
        std::isfinite(magnification.Value->ToDouble())) {
        // The quotient gets 16 bits more than the typed number, so that rounding in the division
        // stays below the typed digits.
        const BigFloat one(1.0, magnification.Value->Precision() + 16);
        const BigFloat extent = one / *magnification.Value;
        // Only where the view needs its numbers in full: elsewhere the box reads as always.
        if ((Full.Deep || IsDeepView(full.Left, full.Top, extent, HighestImageHeight)) &&
            TakeFull(LeftText(Full), TopText(Full), extent.ToText())) {
            // ShowFull has just set the magnification to the reciprocal of the rounded extent; the
            // typed value replaces it so that the box keeps what was entered.
            Magnification.Current = magnification.Value->ToDouble();
            Magnification.Accepted = Magnification.Current;
            ShowMagnification();
            return;
        }
    }
    // The double path applies the extent's range test to the magnification as well. Unusable text
    // keeps Current and zero gives Accepted.
    Magnification.Current = SettleExtent(text.substr(0, PlaneRoom - 1).c_str(),
                                         Magnification.Current, Magnification.Accepted);
    Magnification.Accepted = Magnification.Current;
    ShowMagnification();
    // A magnification the dialog opened with outside the usable range (an infinity, from a
    // vanishing extent) would pass on a zero extent; the extent stays as it is instead.
    if (IsUsableExtent(Magnification.Current)) {
        // A magnification of 8 gives an extent of 0.125. YExtent.Accepted is left alone, so a zero
        // typed in the extent box still falls back to that box's own value.
        YExtent.Current = 1 / Magnification.Current;
        Recombine();
        ShowYExtent();
    }
}

void TOptionDialog::HandleReset(TMessage&) {
    RestoreInitial(MaxIterations);
    RestoreInitial(LeftX);
    RestoreInitial(TopY);
    RestoreInitial(YExtent);
    RestoreInitial(Magnification);
    // Full has to be restored before the Show calls, which look at Full.Deep to choose between
    // short and long text. The type and function lists are not part of Reset.
    Full = InitialFull;
    ShowMaxIter();
    ShowLeftX();
    ShowTopY();
    ShowYExtent();
    ShowMagnification();
}

// The zooms keep the top-left corner; the moves step a quarter of the Y extent on either axis.
// A view in full steps in its own precision, one that doubles hold in doubles as always.
void TOptionDialog::HandleZoomIn(TMessage&) {
    // A true result means the step has been dealt with, even if nothing moved, so the double step
    // must not follow. In doubles, an extent of 2 becomes 1 and the magnification goes from 0.5 to
    // 1.
    if (!StepFull(1, 0, 0)) {
        StepExtent(YExtent.Current / 2.0);
    }
}

void TOptionDialog::HandleZoomOut(TMessage&) {
    if (!StepFull(-1, 0, 0)) {
        StepExtent(YExtent.Current * 2.0);
    }
}

void TOptionDialog::HandleMoveRight(TMessage&) {
    if (!StepFull(0, 1, 0)) {
        // With an extent of 2 and a left edge of -2, one step gives -1.5.
        StepLeftX(YExtent.Current / 4.0 + LeftX.Current);
    }
}

void TOptionDialog::HandleMoveLeft(TMessage&) {
    if (!StepFull(0, -1, 0)) {
        StepLeftX(LeftX.Current - YExtent.Current / 4.0);
    }
}

void TOptionDialog::HandleMoveDown(TMessage&) {
    if (!StepFull(0, 0, -1)) {
        // The Y axis points up, so moving down lowers the top edge.
        StepTopY(TopY.Current - YExtent.Current / 4.0);
    }
}

void TOptionDialog::HandleMoveUp(TMessage&) {
    if (!StepFull(0, 0, 1)) {
        StepTopY(YExtent.Current / 4.0 + TopY.Current);
    }
}

void TOptionDialog::HandleIter100(TMessage&) {
    // Only Current changes. Until the box next loses focus, Accepted holds the earlier limit,
    // which a typed zero would bring back.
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
    // This copy only drives the enabling of the function list; Ok asks the list itself again.
    FractalType = static_cast<int16_t>(SendDlgItemMessage(HWindow, IDC_TYPE, CB_GETCURSEL, 0, 0));
    EnableFunctionList();
}

void TOptionDialog::ShowMaxIter() {
    FormatIterationText(MaxIterations.Current, TextBuffer, sizeof TextBuffer);
    SendDlgItemMessage(HWindow, IDC_MAXITER, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(TextBuffer));
}

// A number in full shows every digit it needs, unless the fifteen digits shown as always read
// back to it.
void TOptionDialog::ShowLeftX() {
    ShowPlaneNumber(IDC_LEFTX, LeftX.Current, Full.Deep ? &Full.Deep->Left : nullptr);
}

void TOptionDialog::ShowTopY() {
    ShowPlaneNumber(IDC_TOPY, TopY.Current, Full.Deep ? &Full.Deep->Top : nullptr);
}

void TOptionDialog::ShowYExtent() {
    ShowPlaneNumber(IDC_YEXTENT, YExtent.Current, Full.Deep ? &Full.Deep->Extent : nullptr);
}

// A magnification beyond doubles shows fifteen digits of the number in full.
void TOptionDialog::ShowMagnification() {
    // isnormal rejects infinity, zero and subnormals alike. An extent of 1e-310, for example, has
    // a reciprocal too large for a double, so the text comes from the full numbers.
    if (Full.Deep && !std::isnormal(Magnification.Current)) {
        ShowPlaneText(IDC_MAGNIFICATION, MagnificationText(Full, MagnificationDigits));
    } else {
        ShowPlaneValue(IDC_MAGNIFICATION, Magnification.Current);
    }
}

void TOptionDialog::ShowPlaneNumber(int controlId, double value, const BigFloat* full) {
    FormatPlaneText(value, TextBuffer, sizeof TextBuffer);
    if (full != nullptr) {
        // The short text is read back at the full number's own precision and compared. A value of
        // exactly -0.75 matches and stays short; one that needs more than fifteen digits does not,
        // and is written whole, so that leaving the box cannot cut it.
        const ParsedBigFloat shown = BigFloat::FromText(Trimmed(TextBuffer), full->Precision());
        if (!shown.Value || !(*shown.Value == *full)) {
            ShowPlaneText(controlId, full->ToText());
            return;
        }
    }
    SendDlgItemMessage(HWindow, controlId, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(TextBuffer));
}

void TOptionDialog::ShowPlaneText(int controlId, const std::string& text) {
    SendDlgItemMessage(HWindow, controlId, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string TOptionDialog::BoxText(int controlId) {
    std::string text(WholeRoom, '\0');
    GetDlgItemText(HWindow, controlId, text.data(), WholeRoom);
    // The string was filled with zeros and the copied text is terminated within it, so a
    // terminator is always found; an empty box gives an empty string.
    text.resize(text.find('\0'));
    return text;
}

bool TOptionDialog::TakeFull(const std::string& left, const std::string& top,
                             const std::string& extent) {
    ParsedPlaneView parsed = PlaneViewFromText(left, top, extent);
    // Either a text did not parse or doubles are enough for the view. Nothing has been changed
    // yet, so the caller can go on with the double path.
    if (!parsed.View || !parsed.View->Deep) {
        return false;
    }
    ShowFull(std::move(*parsed.View));
    return true;
}

void TOptionDialog::ShowFull(PlaneView full) {
    // Full is replaced first because the Show calls below read it. Only the Current copies follow;
    // the Accepted ones are left to the box handlers.
    Full = std::move(full);
    LeftX.Current = Full.LeftX;
    TopY.Current = Full.TopY;
    YExtent.Current = Full.YExtent;
    Magnification.Current = 1 / Full.YExtent;
    ShowLeftX();
    ShowTopY();
    ShowYExtent();
    ShowMagnification();
}

// Callers set the changed Current first. A double that still equals Full's keeps its long text,
// and a changed one enters as its exact decimal: after a step of the top edge alone, a forty-digit
// left edge survives.
void TOptionDialog::Recombine() {
    const auto text = [](double current, double full, const std::string& fullText) {
        return current == full ? fullText : ExactDecimal(current);
    };
    ParsedPlaneView parsed =
        PlaneViewFromText(text(LeftX.Current, Full.LeftX, LeftText(Full)),
                          text(TopY.Current, Full.TopY, TopText(Full)),
                          text(YExtent.Current, Full.YExtent, ExtentText(Full)));
    // The rebuilt view counts only if it rounds to the very doubles in the boxes. Otherwise Full
    // becomes a plain view of those doubles, which keeps the two in agreement.
    if (parsed.View && parsed.View->LeftX == LeftX.Current && parsed.View->TopY == TopY.Current &&
        parsed.View->YExtent == YExtent.Current) {
        Full = std::move(*parsed.View);
    } else {
        Full = PlaneView{LeftX.Current, TopY.Current, YExtent.Current, nullptr};
    }
    ShowLeftX();
    ShowTopY();
    ShowYExtent();
}

bool TOptionDialog::StepFull(int zoom, int right, int up) {
    const DeepView full = FullNumbersOf(Full);
    // The bits the stepped view needs, with a margin: the digits do not grow step by step.
    const int bits = std::max(
        full.PrecisionBits,
        DeepPrecisionBits(full.Left, full.Top, full.Extent / long{2}, HighestImageHeight) + 8);
    BigFloat extent = full.Extent.WithPrecision(bits);
    // The quarter is taken from the extent before any zoom. With an extent of 8, right = 1 adds 2
    // to the left edge and up = -1 takes 2 from the top.
    const BigFloat quarter = extent / long{4};
    const BigFloat left = full.Left.WithPrecision(bits) + quarter * long{right};
    const BigFloat top = full.Top.WithPrecision(bits) + quarter * long{up};
    extent = zoom > 0 ? extent / long{2} : (zoom < 0 ? extent * long{2} : extent);
    // Only a view that is shallow both before and after the step goes back to the caller's
    // doubles. One already deep is stepped here even when zooming out.
    if (!Full.Deep && !IsDeepView(left, top, extent, HighestImageHeight)) {
        return false;
    }
    // Nothing changes where a number would leave doubles' range.
    if (std::isfinite(left.ToDouble()) && std::isfinite(top.ToDouble()) &&
        std::isfinite(extent.ToDouble()) && !extent.IsZero()) {
        ShowFull(PlaneViewOf(left, top, extent));
    }
    // Also true when the step was refused above, which stops the caller from trying it again in
    // doubles.
    return true;
}

void TOptionDialog::ShowPlaneValue(int controlId, double value) {
    FormatPlaneText(value, TextBuffer, sizeof TextBuffer);
    SendDlgItemMessage(HWindow, controlId, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(TextBuffer));
}

// Only the formula types that apply a complex function use the Function list.
void TOptionDialog::EnableFunctionList() {
    const bool usesFunction = FractalType == 2 || FractalType == 4 || FractalType == 5;
    // A disabled list keeps its selection and still answers CB_GETCURSEL, so OK hands back the
    // function index for the other types too.
    EnableWindow(GetDlgItem(HWindow, IDC_FUNCTION), usesFunction ? TRUE : FALSE);
}

void TOptionDialog::StepExtent(double extent) {
    // At the end of the usable range the step does nothing, and extent and magnification stay a
    // matching pair.
    if (!IsUsableExtent(extent)) {
        return;
    }
    YExtent.Current = extent;
    Magnification.Current = 1 / extent;
    Recombine();
    ShowYExtent();
    ShowMagnification();
}

void TOptionDialog::StepLeftX(double leftX) {
    if (!IsUsableCoordinate(leftX)) {
        return;
    }
    LeftX.Current = leftX;
    // Recombine finds the changed number by comparing Current with Full, so it has to follow the
    // assignment.
    Recombine();
    ShowLeftX();
}

void TOptionDialog::StepTopY(double topY) {
    if (!IsUsableCoordinate(topY)) {
        return;
    }
    TopY.Current = topY;
    Recombine();
    ShowTopY();
}
