#pragma once

// What the tests of the window layer share: one application for the process, a small resource
// script, probe windows that record the messages they hear, and a fixture that checks that
// every window and timer a test made is gone at its end.

#include "platform/owl.h"
#include "platform/resources/resource_script.h"
#include "platform/test_seams.h"

#include <QObject>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

TApplication& TestApplication();
void Pump();

// Menu "PROBE": "&File" (New 1, Check 2 checked), "&Window" (the MDI commands), "\b&Help"
// (About 3). Dialog "PROBE_DIALOG": an edit 101, a static, a list 102, buttons OK, Cancel and
// 103, in that order. "SORTED_DIALOG": a sorted list 201. "LIST_UNDER_BUTTON_DIALOG": a button
// 302, and below it, starting further left, a list 301.
const ResourceScript& ProbeScript();

inline constexpr UINT ChildCommand = 800; // handled by probe children
inline constexpr UINT FrameCommand = 900; // handled by the probe frame

struct Heard {
    std::string Window;
    UINT Message;
    WPARAM WParam;
    LPARAM LParam;
};

// Every message and command a probe hears, in order, shared by all probes of a test.
std::vector<Heard>& Log();
std::vector<Heard> LogOf(UINT message);

class TProbeChild : public TWindow {
public:
    TProbeChild(TWindowsObject* parent, const char* title);
    ~TProbeChild() override;

    bool Respond(TResponseRange range, UINT id, TMessage& msg) override;
    bool CanClose() override { return AllowClose; }
    void Paint(HDC paintDC, PAINTSTRUCT& paintInfo) override;

    bool AllowClose = true;
    std::function<void(TProbeChild&)> Work; // runs inside the handler of ChildCommand
    HCURSOR CursorToSet = 0;                // set in WM_SETCURSOR over the client area
    COLORREF PaintValue = RGB(1, 2, 3);     // what Paint fills the paint area with
    std::vector<RECT> Paints;               // the area of every Paint
    bool SawErasedArea = true;              // every Paint found its area erased (or not asked)
    static int Deleted;
};

class TProbeFrame : public TMDIFrame {
public:
    explicit TProbeFrame(const char* menuName = "PROBE");

    bool Respond(TResponseRange range, UINT id, TMessage& msg) override;
    bool CanClose() override { return AllowClose && TMDIFrame::CanClose(); }
    TWindowsObject* CreateChild() override;

    bool AllowClose = true;
    int ChildrenMade = 0;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A probe frame with its MDI client, shown; null when it could not be made.
    TProbeFrame* MakeFrame();
    TProbeChild* AddChild(const char* title = nullptr);

    struct MessageBoxCall {
        HWND Owner;
        std::string Text;
        std::string Caption;
        UINT Type;
    };

    std::vector<MessageBoxCall> MessageBoxes;

    TObjectRef<TProbeFrame> Frame;

private:
    TestSeams::LiveObjects Baseline;
};

// A frame with one probe child: where most tests of a window start.
class OneChildTest : public WindowTest {
protected:
    void SetUp() override;
    // The widget that shows the child's client area.
    QWidget* Presenter() const;

    TProbeChild* Child = nullptr;
};

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
