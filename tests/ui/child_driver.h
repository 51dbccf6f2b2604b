#pragma once

// Drives a fractal child as the user does: its frame resized to a given client size, the left
// mouse button pressed, moved and released over its client area, and its surface read back.

#include "tests/ui/ui_test_fixture.h"

#include <vector>

class ChildDriverTest : public UiTest {
protected:
    void SetUp() override;

    // Resizes the child's frame until its client area is width x height pixels.
    void SetClientSize(TMyMDIChild* child, int width, int height);
    static RECT ClientRect(TMyMDIChild* child);

    // The left button and the pointer over a child's client area (the first child's unless
    // another is named), in client pixels. While the button is down the moves and the release
    // reach the window it went down in, wherever the pointer is.
    void MoveTo(int x, int y, TMyMDIChild* over = nullptr);
    void Press(int x, int y, TMyMDIChild* over = nullptr);
    void Release(int x, int y, TMyMDIChild* over = nullptr);
    // The release message as the platform delivers it, with no move to the point first: the
    // window system moves the pointer before a release, so only a message can show a release
    // point that differs from the last move.
    void ReleaseMessage(int x, int y);
    // The pointer arrives at the first corner, the button goes down there, the pointer moves
    // to the second corner and the button comes up there.
    void Drag(int x1, int y1, int x2, int y2);

    // Every device value of the child's surface, row by row.
    std::vector<COLORREF> Surface(TMyMDIChild* child) const;
    // Every device value of the child's stored image, row by row.
    static std::vector<COLORREF> StoredImage(const TMyMDIChild* child);
    // Invalidates the whole client area and lets the platform repaint it.
    void Repaint(TMyMDIChild* child);

    // The first child, made at start-up.
    TMyMDIChild* Child = nullptr;
};
