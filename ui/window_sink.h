#pragma once

// The renderer's drawing onto a child window: every pixel and fill goes into the stored image
// first and then onto the window, by palette index, so a palette change recolours both.

#include "platform/win_api.h"

#include <cstdint>

class WindowSink {
public:
    WindowSink(HDC memoryDC, HDC windowDC) : MemoryDC(memoryDC), WindowDC(windowDC) {}

    void PlotPoint(int16_t x, int16_t y, uint16_t colorIndex) {
        const COLORREF color = PALETTEINDEX(colorIndex);
        SetPixel(MemoryDC, x, y, color);
        SetPixel(WindowDC, x, y, color);
    }

    // Inclusive corners; the platform's rectangle excludes its right and bottom edges.
    void FillBlock(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t colorIndex) {
        RECT block;
        SetRect(&block, left, top, right + 1, bottom + 1);
        const HBRUSH brush = CreateSolidBrush(PALETTEINDEX(colorIndex));
        FillRect(MemoryDC, &block, brush);
        FillRect(WindowDC, &block, brush);
        DeleteObject(brush);
    }

    // A key message waiting for any window of the program, or a request to close one (which
    // waits for the rendering to end); both stay in the queue.
    bool PollStop() {
        MSG msg;
        return PeekMessage(&msg, 0, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE) != FALSE ||
               CloseRequested();
    }

    // The same look while colours are computed between polls, which is no look of the
    // recursion's own.
    bool PollStopMeanwhile() {
        return (HIWORD(GetQueueStatus(QS_KEY | QS_POSTMESSAGE)) & (QS_KEY | QS_POSTMESSAGE)) != 0;
    }

    HDC MemoryDC;
    HDC WindowDC;

private:
    static bool CloseRequested() {
        return (HIWORD(GetQueueStatus(QS_POSTMESSAGE)) & QS_POSTMESSAGE) != 0;
    }
};
