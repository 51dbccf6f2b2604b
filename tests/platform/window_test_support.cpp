/*
 * Sets up the surroundings of the window tests: a resource script built in memory, one application
 * and one message log for the process, and probe windows that write what they hear into that log.
 * The fixture's SetUp installs the script and a message box handler and counts the live objects;
 * TearDown destroys the frame, lets pending messages run and compares the counts. In between, a
 * test makes its windows through MakeFrame and AddChild, acts on them, calls Pump, and reads LogOf
 * or the probes' own fields.
 */
#include "tests/platform/window_test_support.h"

#include "platform/drawing/window_surfaces.h"
#include "platform/resources/window_styles.h"
#include "platform/windows/system_colors.h"
#include "platform/windows/window_registry.h"

#include <QEvent>

namespace {

MenuItemResource Item(const char* text, int id, bool checked = false) {
    MenuItemResource item;
    item.Text = text;
    item.Id = id;
    item.Checked = checked;
    return item;
}

MenuItemResource Popup(const char* text, std::vector<MenuItemResource> items) {
    MenuItemResource popup;
    popup.Text = text;
    popup.IsPopup = true;
    popup.Items = std::move(items);
    return popup;
}

ControlResource Control(ControlKind kind, const char* text, int id, int x, int y, int width,
                        int height, uint32_t style) {
    ControlResource control;
    control.Kind = kind;
    control.Text = text;
    control.Id = id;
    control.X = x;
    control.Y = y;
    control.Width = width;
    control.Height = height;
    control.Style = style;
    return control;
}

ResourceScript MakeProbeScript() {
    ResourceScript script;
    MenuResource menu;
    menu.Name = "PROBE";
    MenuItemResource separator;
    separator.IsSeparator = true;
    // The positions count: TProbeFrame sets ChildMenuPos to 1, which is "&Window" here when
    // "&File" is 0. A popup put in before it needs that number changed too.
    menu.Items = {
        Popup("&File",
              {Item("&New", 1), Item("C&heck", 2, true), separator,
               Item("&Child command", ChildCommand), Item("&Frame command", FrameCommand)}),
        Popup("&Window", {Item("C&reate", CM_MDICREATE), Item("&Cascade", CM_MDICASCADE),
                          Item("&Tile", CM_MDITILE), Item("Arrange &Icons", CM_MDIARRANGE),
                          Item("C&lose All", CM_MDICLOSEALL)}),
        Popup("\b&Help", {Item("&About", 3)}),
    };
    script.Menus.push_back(menu);

    DialogResource dialog;
    dialog.Name = "PROBE_DIALOG";
    dialog.X = 10;
    dialog.Y = 20;
    dialog.Width = 160;
    dialog.Height = 80;
    dialog.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME;
    dialog.Caption = "Probe";
    dialog.FontPointSize = 8;
    dialog.FontName = "Helv";
    // A drop-down list's height includes its opened part: list 102 runs from y 26 to 76 on paper,
    // past the buttons at y 60, though closed it does not reach them.
    dialog.Controls = {
        Control(ControlKind::Edit, "", 101, 40, 8, 60, 12, WS_BORDER | WS_TABSTOP),
        Control(ControlKind::Static, "Value", -1, 4, 10, 30, 8, SS_LEFT),
        Control(ControlKind::ComboBox, "", 102, 40, 26, 60, 50,
                CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
        Control(ControlKind::Button, "OK", IDOK, 10, 60, 40, 14, BS_PUSHBUTTON | WS_TABSTOP),
        Control(ControlKind::Button, "Cancel", IDCANCEL, 60, 60, 40, 14,
                BS_PUSHBUTTON | WS_TABSTOP),
        Control(ControlKind::Button, "&More", 103, 110, 60, 40, 14, BS_PUSHBUTTON | WS_TABSTOP),
    };
    script.Dialogs.push_back(dialog);

    // The two further dialogs start as copies of the first, so style, caption and font carry over;
    // a change to those above reaches all three.
    DialogResource sorted = dialog;
    sorted.Name = "SORTED_DIALOG";
    sorted.Controls = {Control(ControlKind::ComboBox, "", 201, 4, 4, 60, 50,
                               CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP)};
    script.Dialogs.push_back(sorted);

    DialogResource under = dialog;
    under.Name = "LIST_UNDER_BUTTON_DIALOG";
    under.Width = 200;
    // The two orders of reading disagree here: by rows the button comes first (y 4 against 30), by
    // columns the list does (x 4 against 70).
    under.Controls = {
        Control(ControlKind::Button, "&Over", 302, 70, 4, 40, 14, BS_PUSHBUTTON | WS_TABSTOP),
        Control(ControlKind::ComboBox, "", 301, 4, 30, 60, 50,
                CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)};
    script.Dialogs.push_back(under);
    return script;
}

// The title is copied into the entry, so it can be read after the window is gone. LParam is kept
// as a bare number: where it carried a pointer, that must not be followed later.
void Record(const TWindowsObject* object, const TMessage& msg) {
    Log().push_back({object->Title, msg.Message, msg.WParam, msg.LParam});
}

} // namespace

// Built at the first call and kept until the process ends. The name and argv are static as well,
// so pointers to them stay valid for as long as the application lives.
TApplication& TestApplication() {
    static char name[] = "platform_window_tests";
    static char* argv[] = {name, nullptr};
    static TApplication application("Probe", 1, argv);
    return application;
}

void Pump() {
    TestSeams::ProcessPendingMessages();
}

// Static, because SetUp hands its address to the platform, which must find the script there
// throughout the test.
const ResourceScript& ProbeScript() {
    static const ResourceScript script = MakeProbeScript();
    return script;
}

// Outlives each test, so WindowTest::SetUp empties it; a test clears it again to forget what
// making the windows caused.
std::vector<Heard>& Log() {
    static std::vector<Heard> log;
    return log;
}

// Gives copies: a result does not grow with the log, so call again after a further Pump.
std::vector<Heard> LogOf(UINT message) {
    std::vector<Heard> found;
    for (const Heard& heard : Log()) {
        if (heard.Message == message) {
            found.push_back(heard);
        }
    }
    return found;
}

int TProbeChild::Deleted = 0;

TProbeChild::TProbeChild(TWindowsObject* parent, const char* title) : TWindow(parent, title) {
    Attr.W = 150;
    Attr.H = 160;
}

TProbeChild::~TProbeChild() {
    ++Deleted;
}

// True means handled. A command is taken only if it is ChildCommand; a message is recorded first
// and, but for the cursor case, answered with false, so recording does not change what the window
// does.
bool TProbeChild::Respond(TResponseRange range, UINT id, TMessage& msg) {
    if (range == TResponseRange::Command) {
        if (id != ChildCommand) {
            return false;
        }
        Log().push_back({Title, WM_COMMAND, id, 0});
        // Work runs to its end before Respond returns, which is what lets a test look at the
        // program in the middle of a handler. The check is needed because calling an empty
        // std::function throws.
        if (Work) {
            Work(*this);
        }
        return true;
    }
    if (range != TResponseRange::Message) {
        return false;
    }
    Record(this, msg);
    // The low word of LParam tells which part of the window the pointer is over; borders and title
    // bar are left to the default processing.
    if (id == WM_SETCURSOR && CursorToSet != 0 && LOWORD(msg.LParam) == HTCLIENT) {
        SetCursor(CursorToSet);
        msg.Result = TRUE;
        return true;
    }
    return false; // the platform's default processing still runs
}

// The pixels must be looked at before the fill covers them. One wrong pixel turns SawErasedArea
// false, and no later Paint sets it back.
void TProbeChild::Paint(HDC paintDC, PAINTSTRUCT& paintInfo) {
    Paints.push_back(paintInfo.rcPaint);
    // Erased means the whole area shows the class background (the window colour).
    const DeviceSurface* surface = WindowSurface(HWindow);
    const RECT& area = paintInfo.rcPaint;
    const COLORREF background = SystemColor(COLOR_WINDOW);
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (surface->At(x, y) != background) {
                SawErasedArea = false;
            }
        }
    }
    HBRUSH brush = CreateSolidBrush(PaintValue);
    RECT whole{};
    GetClientRect(HWindow, &whole);
    // The whole client: the paint context keeps it to the invalid area.
    FillRect(paintDC, &whole, brush);
    // TearDown compares the number of live brushes, so a brush left here would fail the test.
    DeleteObject(brush);
}

TProbeFrame::TProbeFrame(const char* menuName) : TMDIFrame("Probe", menuName) {
    ChildMenuPos = 1;
}

// Whatever is not FrameCommand goes on to TMDIFrame, so the window commands of the menu keep their
// usual effect.
bool TProbeFrame::Respond(TResponseRange range, UINT id, TMessage& msg) {
    if (range == TResponseRange::Command && id == FrameCommand) {
        Log().push_back({Title, WM_COMMAND, id, 0});
        return true;
    }
    return TMDIFrame::Respond(range, id, msg);
}

TWindowsObject* TProbeFrame::CreateChild() {
    ++ChildrenMade;
    const std::string title = "child " + std::to_string(ChildrenMade);
    return GetApplication()->MakeWindow(new TProbeChild(this, title.c_str()));
}

void WindowTest::SetUp() {
    TestApplication();
    Log().clear();
    TProbeChild::Deleted = 0;
    TestSeams::UseResourceScript(&ProbeScript());
    // Message boxes are noted and answered with OK. The handler holds this fixture's address, so
    // TearDown must take it out before the fixture goes.
    TestSeams::SetMessageBoxHandler(
        [this](HWND owner, const std::string& text, const std::string& caption, UINT type) {
            MessageBoxes.push_back({owner, text, caption, type});
            return IDOK;
        });
    // Run before counting, so that what an earlier test left pending is not taken into the
    // baseline.
    Pump();
    Baseline = TestSeams::CountLiveObjects();
}

void WindowTest::TearDown() {
    if (TProbeFrame* frame = Frame.Get()) {
        frame->Destroy();
    }
    Pump();
    const TestSeams::LiveObjects left = TestSeams::CountLiveObjects();
    // These are EXPECTs, which go on after a failure, so the seams below are reset even when
    // something leaked.
    EXPECT_EQ(left.Windows, Baseline.Windows) << "windows outlived the test";
    EXPECT_EQ(left.Timers, Baseline.Timers) << "timers outlived the test";
    EXPECT_EQ(left.DeviceContexts, Baseline.DeviceContexts) << "device contexts outlived it";
    EXPECT_EQ(left.Brushes, Baseline.Brushes) << "brushes outlived it";
    TestSeams::SetMessageBoxHandler({});
    TestSeams::SetTimerFailure(false);
    TestSeams::UseResourceScript(nullptr);
}

TProbeFrame* WindowTest::MakeFrame() {
    auto* frame = new TProbeFrame;
    Frame = static_cast<TProbeFrame*>(TestApplication().MakeWindow(frame));
    Pump();
    // Taken from Frame, which holds what MakeWindow returned; the local pointer is not null even
    // when that failed.
    return Frame.Get();
}

TProbeChild* WindowTest::AddChild(const char* title) {
    TProbeFrame* frame = Frame.Get();
    if (frame == nullptr) {
        return nullptr;
    }
    // Only a child without a given title raises the counter, which CreateChild shares: after
    // "child 1" and "other", the next is "child 2".
    std::string name = title != nullptr ? title : "child " + std::to_string(++frame->ChildrenMade);
    auto* child = static_cast<TProbeChild*>(
        TestApplication().MakeWindow(new TProbeChild(frame, name.c_str())));
    Pump();
    return child;
}

void OneChildTest::SetUp() {
    WindowTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so tests may use Child without
    // checking it.
    ASSERT_NE(MakeFrame(), nullptr);
    Child = AddChild();
    ASSERT_NE(Child, nullptr);
}

// Looked up anew at each call through the child's handle, so the child must still have its window.
QWidget* OneChildTest::Presenter() const {
    return LookupWindow(Child->HWindow)->Presenter;
}

bool PaintCounter::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        ++Paints;
    }
    // False passes the event on, so the widget still paints.
    return false;
}
