// "Calculate": renders the child's view into a fresh stored image and onto the window at once,
// under the stop dialog; a key press ends it early.

#include "engine/complex_function.h"
#include "engine/deep_plane_view.h"
#include "engine/draw_block.h"
#include "engine/point_colors_ahead.h"
#include "ui/my_mdi_child.h"
#include "ui/selection_box.h"
#include "ui/stop_dialog.h"
#include "ui/window_sink.h"

#include <atomic>
#include <memory>
#include <new>
#include <string>
#include <thread>

void TMyMDIChild::CMCalculate(TMessage&) {
    WindowDC = GetDC(HWindow);
    RECT client;
    GetClientRect(HWindow, &client);
    ImageWidth = static_cast<int16_t>(client.right - client.left);
    ImageHeight = static_cast<int16_t>(client.bottom - client.top);

    ApplyPendingSelection();
    AdoptView();

    const HCURSOR waitCursor = LoadCursor(0, IDC_WAIT);
    HCURSOR replacedCursor = 0;
    if (waitCursor) {
        replacedCursor = SetCursor(waitCursor);
    }
    SelectChildPalette(WindowDC);

    RecordView();
    if (!ReplaceImage()) {
        ReportNoMemory();
        if (const HCURSOR arrow = LoadCursor(0, IDC_ARROW)) {
            SetCursor(arrow);
        }
        ReleaseWindowDC();
        return;
    }
    ShowStopDialog();
    const bool drawn = DrawImage();
    if (StopRequested) {
        History.MarkStopped();
    }

    ReleaseWindowDC();
    if (StopDialog) {
        StopDialog->Destroy();
    }
    if (waitCursor) {
        SetCursor(replacedCursor);
    }
    if (!drawn) {
        ReportNoMemory();
    }
}

void TMyMDIChild::ReportNoMemory() {
    MessageBox(HWindow, "There is not enough free memory\nto draw this image.", "Error",
               MB_ICONHAND | MB_OK);
}

// A pending selection becomes the view, replacing any view typed in since it was drawn.
void TMyMDIChild::ApplyPendingSelection() {
    if (!HasSelection) {
        return;
    }
    const ViewFromRectResult view =
        ViewFromRect(ImageView, ImageHeight, YExtent, SelectionRect.left, SelectionRect.top,
                     SelectionRect.right, SelectionRect.bottom);
    View() = view;
    RemoveSelection(WindowDC);
}

void TMyMDIChild::RemoveSelection(HDC dc) {
    SelectionBox->Draw(dc);
    SelectionBox.reset();
    HasSelection = 0;
    // A drag still under way loses its box: its release will find nothing to end, so the mouse
    // is let go here rather than left captured.
    if (Dragging) {
        ReleaseCapture();
    }
    Dragging = 0;
    PointerInBox = 0;
}

// The view becomes the image's, at the scale of the client area, and the default of new
// children; the title shows its magnification.
void TMyMDIChild::AdoptView() {
    PixelsPerUnit = PixelsPerUnitFor(ImageHeight, YExtent);
    DefaultParams.View() = View();
    ImageView = ImageViewOf(*this, PixelsPerUnit);

    ImageView.ScaleHeight = ImageHeight;

    Magnification = 1.0 / YExtent;
    const std::string title = "Mag: " + MagnificationText(View());
    SetWindowText(HWindow, title.c_str());
}

// A child whose palette block could not be had has no palette to select.
void TMyMDIChild::SelectChildPalette(HDC dc) {
    if (HasPalette()) {
        SelectPalette(dc, PaletteHandle, FALSE);
        RealizePalette(dc);
    }
}

void TMyMDIChild::RecordView() {
    History.Record(ImageView, Title, ImageWidth, ImageHeight, TakeStoredImage());
    SetHistoryMenu();
}

HBITMAP TMyMDIChild::TakeStoredImage() {
    if (MemoryDC) {
        DeleteDC(MemoryDC);
        MemoryDC = 0;
    }
    const HBITMAP image = ImageBitmap;
    ImageBitmap = 0;
    ImageComplete = false;
    return image;
}

bool TMyMDIChild::ReplaceImage() {
    ImageBitmap = CreateCompatibleBitmap(WindowDC, ImageWidth, ImageHeight);
    // The kept images give way to the one on screen.
    if (!ImageBitmap && History.DropImages()) {
        ImageBitmap = CreateCompatibleBitmap(WindowDC, ImageWidth, ImageHeight);
    }
    return ImageBitmap != 0;
}

void TMyMDIChild::ShowStopDialog() {
    // The platform deletes a dialog with its window, so the reference may already read null.
    if (StopDialog && IsWindow(StopDialog->HWindow)) {
        SetActiveWindow(StopDialog->HWindow);
    } else {
        StopDialog =
            static_cast<TStopDialog*>(GetApplication()->MakeWindow(new TStopDialog(this, "STOP")));
    }
}

bool TMyMDIChild::DrawImage() {
    MemoryDC = CreateCompatibleDC(0);
    SelectObject(MemoryDC, ImageBitmap);
    SelectChildPalette(MemoryDC);

    WindowSink sink(MemoryDC, WindowDC);
    // A deep view's reference orbit is made here, before any pixel; its polls and those of long
    // pixels on the other cores see a key the way the rendering's own polls do.
    std::atomic<bool> keySeen{false};
    const std::thread::id renderingThread = std::this_thread::get_id();
    std::unique_ptr<DeepPointColors> deep;
    bool outOfMemory = false;
    try {
        deep =
            DeepColorsFor(ImageView, ImageWidth, ImageHeight, [&keySeen, &sink, renderingThread] {
                if (std::this_thread::get_id() == renderingThread && sink.PollStop()) {
                    keySeen.store(true, std::memory_order_relaxed);
                }
                return keySeen.load(std::memory_order_relaxed);
            });
    } catch (const std::bad_alloc&) {
        // A reference orbit too long for the memory: nothing is drawn, and the caller says so.
        outOfMemory = true;
    }
    RenderContext context = RenderContextFor(ImageView, ImageHeight, deep.get());
    CurrentFunction = context.Point.Formula.Function;
    StopRequested = 0;
    EdgeDivisor = context.EdgeDivisor;
    if (outOfMemory || (deep && deep->Stopped())) {
        // A reference cut short has no pixel to give: the image stays empty and stopped.
        context.StopRequested = 1;
    } else {
        // The other cores compute colours ahead; they are stopped and joined with the rendering.
        PointColorsAhead ahead(context, ImageWidth, ImageHeight);
        DrawBlock(context, sink, 0, 0, static_cast<int16_t>(ImageWidth - 1),
                  static_cast<int16_t>(ImageHeight - 1));
        // Long deep pixels still under way on the other cores end now.
        keySeen.store(true, std::memory_order_relaxed);
    }
    StopRequested = context.StopRequested;
    ImageComplete = !context.StopRequested;
    return !outOfMemory;
}

void TMyMDIChild::ReleaseWindowDC() {
    ReleaseDC(HWindow, WindowDC);
    WindowDC = 0;
}
