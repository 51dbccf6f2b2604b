#pragma once

#include "engine/fractal_palette.h"
#include "engine/fractal_params.h"
#include "engine/palette_choice.h"
#include "platform/owl.h"
#include "platform/win_api.h"
#include "ui/view_history.h"

#include <cstdint>
#include <memory>
#include <string>

class TSelectionBox;
class TStopDialog;

// Client pixels, inclusive corners.
struct TPixelRect {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
};

struct Picture;

struct TPixelPoint {
    int16_t x = 0;
    int16_t y = 0;
};

// The MDI child window that holds one fractal view: its settings (the view the next Calculate
// renders, as the members of FractalParams), the view of the image it shows, its palette, the
// stored image, the mouse selection and the stop dialog.
class TMyMDIChild : public TWindow, public FractalParams {
public:
    explicit TMyMDIChild(TWindowsObject* parent);
    ~TMyMDIChild() override;

    void GetWindowClass(WNDCLASS& windowClass) override;
    void Paint(HDC paintDC, PAINTSTRUCT& paintInfo) override;
    bool Respond(TResponseRange range, UINT id, TMessage& msg) override;

    void SetAccuracyMenu();
    void UncheckAccuracyItems(HMENU menu);

    void WMTimer(TMessage& msg);
    void WMMDIActivate(TMessage& msg);
    void WMCreate(TMessage& msg);
    void WMSetCursor(TMessage& msg);
    void WMLButtonDown(TMessage& msg);
    void WMLButtonUp(TMessage& msg);
    void WMMouseMove(TMessage& msg);
    void CMSetType(TMessage& msg);
    void CMCalculate(TMessage& msg);
    void CMRed(TMessage& msg);
    void CMBlue(TMessage& msg);
    void CMRedBlue(TMessage& msg);
    void CMStripes(TMessage& msg);
    void CMCycle(TMessage& msg);
    void CMStopCycle(TMessage& msg);
    void CMAccuracy1(TMessage& msg);
    void CMAccuracy2(TMessage& msg);
    void CMAccuracy3(TMessage& msg);
    void CMAccuracy4(TMessage& msg);
    void CMAccuracy5(TMessage& msg);
    void CMCalcAllPoints(TMessage& msg);
    void CMSaveImageAs(TMessage& msg);
    // The view shown before or after the one on screen, from its kept image when it fits.
    void CMBack(TMessage& msg);
    void CMForward(TMessage& msg);

    // Takes an opened picture's settings, palette and image before the window is made; the
    // child owns image (a bitmap of the picture's indices) from then on and is titled with the
    // name of the file (a path) it came from.
    void ShowPicture(const Picture& picture, HBITMAP image, const std::string& file);

    double Magnification;
    ::ImageView ImageView; // the view, settings and scale of the image on screen
    HCURSOR CrossCursor = 0;
    HCURSOR HandCursor = 0;
    TPixelRect SelectionRect; // client pixels; anchor and pointer while a new one is drawn
    std::unique_ptr<TSelectionBox> SelectionBox;
    int16_t Dragging = 0;
    int16_t PointerInBox = 0;
    TPixelPoint DragPoint;
    int16_t HasSelection = 0;
    double PixelsPerUnit = 0;
    int16_t StopRequested = 0;
    int16_t EdgeDivisor = 2;
    LOGPALETTE* PaletteBlock = nullptr;
    HPALETTE PaletteHandle = 0;
    HDC MemoryDC = 0;
    HDC WindowDC = 0;
    HBITMAP ImageBitmap = 0;
    int16_t ImageWidth = 0; // pixels
    int16_t ImageHeight = 0;
    // The stored image is the whole of its view: set when a rendering ends unstopped or a
    // picture is shown, cleared when the image is replaced.
    bool ImageComplete = false;
    uint16_t CycleTimer = 0;
    // What the palette shows: the scheme last chosen and the cycling steps since (0..128).
    PaletteChoice ShownPalette = PaletteChoice::Start;
    int16_t PaletteRotation = 0;
    // The platform deletes a dialog with its window; the reference then reads as null.
    TObjectRef<TStopDialog> StopDialog;
    // The views shown, with their images while memory allows; freed with the child.
    ViewHistory History;

private:
    // The steps of Calculate, in its order.
    void ApplyPendingSelection();
    void AdoptView();
    void SelectChildPalette(HDC dc);
    // The view goes into the history, the stored image with the view it showed.
    void RecordView();
    // Makes an empty stored image of the client's size, if need be in the memory of the images
    // the history keeps; false when there is no memory for it.
    bool ReplaceImage();
    void ShowStopDialog();
    // Renders the view into the new image and onto the window at once; false, with nothing
    // drawn and the image stopped, when a deep view's reference orbit cannot have its memory.
    bool DrawImage();
    void ReleaseWindowDC();
    void ReportNoMemory();

    // Erases the selection box and deletes it; the mouse is let go if a drag was under way.
    void RemoveSelection(HDC dc);
    // The stored image, now the caller's; the child has none.
    HBITMAP TakeStoredImage();
    // Back (-1) and Forward (1): the settings of that view, then its kept image or a rendering.
    void StepHistory(int step);
    void AdoptHistoryView(const HistoryView& view);
    void ShowKeptImage(HBITMAP image, const HistoryView& view);
    // Back and Forward in the frame's menu, greyed where this child, the active one, cannot go.
    void SetHistoryMenu();

    // Copies the block's entries into the palette object and realizes it on the window.
    void PublishPalette();
    void SetAccuracy(int16_t accuracy, int16_t calcAllPoints, UINT checkedItem);
    // False when the palette could not be made; the child then leaves palettes alone.
    bool HasPalette() const { return PaletteHandle != 0; }
    FractalPalette PaletteEntries() const;
    void ShowScheme(PaletteScheme scheme);
    // The stored image as a picture file holds it, or why it cannot be saved.
    std::string StoredPicture(Picture& picture) const;
};

// The process-wide count of children constructed since the program started.
extern int16_t ChildCounter;
