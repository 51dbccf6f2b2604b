#pragma once

#include "engine/deep/big_float.h"
#include "engine/fractal_params.h"
#include "platform/owl.h"
#include "platform/win_api.h"

#include <cstdint>
#include <string>

// The three copies of one value of the dialog.
template <class T> struct TOptionValue {
    T Current;  // shown, and handed back by OK
    T Accepted; // what its box falls back to when its text reads as zero
    T Initial;  // what Reset restores
};

// The modal Options dialog on "OPTION_DIALOG": edits the iteration limit, the view, the formula
// type and the complex function of one fractal child window. It reads the view and the formula
// of transfer, and only OK writes them back.
class TOptionDialog : public TDialog {
public:
    TOptionDialog(TWindowsObject* parent, FractalParams* transfer);

    bool Respond(TResponseRange range, UINT id, TMessage& msg) override;

    void WMInitDialog(TMessage& msg);
    void Ok(TMessage& msg) override;
    void HandleMaxIter(TMessage& msg);
    void HandleLeftX(TMessage& msg);
    void HandleTopY(TMessage& msg);
    void HandleYExtent(TMessage& msg);
    void HandleMagnification(TMessage& msg);
    void HandleReset(TMessage& msg);
    void HandleZoomIn(TMessage& msg);
    void HandleZoomOut(TMessage& msg);
    void HandleMoveRight(TMessage& msg);
    void HandleMoveLeft(TMessage& msg);
    void HandleMoveDown(TMessage& msg);
    void HandleMoveUp(TMessage& msg);
    void HandleIter100(TMessage& msg);
    void HandleIter900(TMessage& msg);
    void HandleType(TMessage& msg);

    void ShowMaxIter();
    void ShowLeftX();
    void ShowTopY();
    void ShowYExtent();
    void ShowMagnification();

    char TextBuffer[26]; // formats a value and reads an edit box
    TOptionValue<int32_t> MaxIterations;
    TOptionValue<double> LeftX;
    TOptionValue<double> TopY;
    TOptionValue<double> YExtent;
    TOptionValue<double> Magnification;
    // The view in full: its doubles are LeftX, TopY and YExtent's Current, and it keeps the
    // numbers of a deep view (engine/deep_plane_view.h), which its boxes show whole.
    PlaneView Full;
    PlaneView InitialFull;
    int16_t FunctionIndex; // the Function list's selection at opening
    int16_t FractalType;   // the Type list's selection, kept current
    FractalParams* Transfer;

private:
    void ShowPlaneValue(int controlId, double value);
    void ShowPlaneText(int controlId, const std::string& text);
    void ShowPlaneNumber(int controlId, double value, const BigFloat* full);
    // The whole text of a box, however long.
    std::string BoxText(int controlId);
    // Takes the view of the texts when it needs its numbers in full; false leaves all as it was.
    bool TakeFull(const std::string& left, const std::string& top, const std::string& extent);
    // The view in full becomes the boxes' values, shown.
    void ShowFull(PlaneView full);
    // Full again after a double changed: the numbers whose doubles stayed keep their digits.
    void Recombine();
    // The view in full moved or zoomed: true when it needed its numbers in full.
    bool StepFull(int zoom, int right, int up);
    void EnableFunctionList();
    // Sets the Y extent and its reciprocal unless the pair would leave the usable range.
    void StepExtent(double extent);
    void StepLeftX(double leftX);
    void StepTopY(double topY);
};
