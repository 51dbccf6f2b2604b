// A handler that works for a long time, as a rendering does: nothing reaches the program
// meanwhile, a key answers the peek and comes afterwards, timer ticks are dropped, the
// drawing is shown as it happens, and held input and resizes take effect after it returns; a
// close asked for meanwhile is known at once.

#include "platform/windows/message_queue.h"
#include "platform/windows/window_registry.h"
#include "tests/platform/window_test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTimer>

namespace {

// Peeks at the keyboard as the renderer's stop test does, for at most the time given; true
// when a key message was waiting.
bool PeekForKeys(int milliseconds, MSG* found = nullptr) {
    QElapsedTimer clock;
    clock.start();
    MSG msg{};
    while (clock.elapsed() < milliseconds) {
        if (PeekMessage(&msg, 0, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE)) {
            if (found != nullptr) {
                *found = msg;
            }
            return true;
        }
    }
    return false;
}

class QueueTest : public OneChildTest {
protected:
    void SetUp() override {
        OneChildTest::SetUp();
        Log().clear();
    }
    // Runs the child's command with this work inside, then the queue.
    void RunWork(std::function<void(TProbeChild&)> work) {
        Child->Work = std::move(work);
        TestSeams::RouteMenuCommand(Frame.Get(), ChildCommand);
        Child->Work = nullptr;
    }
    void PumpFor(int milliseconds) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < milliseconds) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            Pump();
        }
    }
};

// A key comes in while the handler works: from the keyboard or posted by a test.
struct KeyCase {
    const char* Name;
    bool RealKey;
};

class HeldKeyTest : public QueueTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(HeldKeyTest, AHeldKeyAnswersThePeekAndIsDeliveredAfterwards) {
    const bool realKey = GetParam().RealKey;
    MSG peeked{};
    bool answered = false;
    std::size_t keysDuringWork = 0;
    RunWork([&](TProbeChild& child) {
        if (realKey) {
            QCoreApplication::postEvent(
                Presenter(), new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
        } else {
            TestSeams::PostKeyMessage(child.HWindow, WM_KEYDOWN, 'A');
        }
        answered = PeekForKeys(2000, &peeked);
        // Peeking again finds the same message: it was not taken out.
        MSG again{};
        EXPECT_TRUE(PeekMessage(&again, 0, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
        EXPECT_EQ(again.message, peeked.message);
        keysDuringWork = LogOf(WM_KEYDOWN).size();
    });
    ASSERT_TRUE(answered);
    EXPECT_EQ(peeked.message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(peeked.wParam, static_cast<WPARAM>('A'));
    EXPECT_EQ(peeked.hwnd, Child->HWindow);
    EXPECT_EQ(keysDuringWork, 0u) << "a key reached the program while the handler worked";
    Pump();
    const std::vector<Heard> keys = LogOf(WM_KEYDOWN);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].Window, Child->Title);
    EXPECT_EQ(keys[0].WParam, static_cast<WPARAM>('A'));
    MSG none{};
    EXPECT_FALSE(PeekMessage(&none, 0, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
}

INSTANTIATE_TEST_SUITE_P(Keys, HeldKeyTest,
                         ::testing::Values(KeyCase{"FromTheKeyboard", true},
                                           KeyCase{"Posted", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A key from the keyboard: pressed or released, fresh or repeated by the keyboard.
struct KeyStroke {
    QEvent::Type Type;
    bool Repeat = false;
};

// The key that chose the command may still be down when the work begins; letting go of it is
// no request to stop, while any key pressed during the work is.
struct KeyHeldCase {
    const char* Name;
    bool DownBefore;               // Enter went down, and was delivered, before the command
    std::vector<KeyStroke> During; // Enter, from the keyboard while the handler works
    bool Stops;                    // the peek finds a key message
};

class KeyHeldAtStartTest : public QueueTest, public ::testing::WithParamInterface<KeyHeldCase> {
protected:
    static QKeyEvent* Enter(const KeyStroke& stroke) {
        return new QKeyEvent(stroke.Type, Qt::Key_Return, Qt::NoModifier, "\r", stroke.Repeat);
    }
};

TEST_P(KeyHeldAtStartTest, OnlyAKeyPressedDuringTheWorkAnswersThePeek) {
    const KeyHeldCase& c = GetParam();
    if (c.DownBefore) {
        std::unique_ptr<QKeyEvent> press(Enter({QEvent::KeyPress}));
        QCoreApplication::sendEvent(Presenter(), press.get());
        Pump();
    }
    Log().clear();
    bool stopped = false;
    bool allHeld = false;
    RunWork([&](TProbeChild&) {
        for (const KeyStroke& stroke : c.During) {
            QCoreApplication::postEvent(Presenter(), Enter(stroke));
        }
        // Peeks until the queue has held every stroke; then one more peek tells.
        QElapsedTimer bound;
        bound.start();
        MSG msg{};
        while (QueuedMessageCount() < static_cast<int>(c.During.size()) && bound.elapsed() < 5000) {
            PeekMessage(&msg, 0, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE);
        }
        allHeld = QueuedMessageCount() == static_cast<int>(c.During.size());
        stopped = PeekMessage(&msg, 0, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE) != FALSE;
    });
    ASSERT_TRUE(allHeld) << "the keys never reached the queue";
    EXPECT_EQ(stopped, c.Stops);
    Pump();
    EXPECT_EQ(LogOf(WM_KEYDOWN).size() + LogOf(WM_KEYUP).size(), c.During.size())
        << "every key is delivered after the handler, whether it answered the peek or not";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyHeldAtStartTest,
    ::testing::Values(
        KeyHeldCase{"ReleaseOfTheKeyThatChoseTheCommand", true, {{QEvent::KeyRelease}}, false},
        KeyHeldCase{"RepeatsOfTheKeyThatChoseTheCommand",
                    true,
                    {{QEvent::KeyRelease, true}, {QEvent::KeyPress, true}, {QEvent::KeyRelease}},
                    false},
        KeyHeldCase{
            "TheSameKeyPressedAgain", true, {{QEvent::KeyRelease}, {QEvent::KeyPress}}, true},
        KeyHeldCase{"PressedAndReleasedDuringTheWork",
                    false,
                    {{QEvent::KeyPress}, {QEvent::KeyRelease}},
                    true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(QueueTest, PeekWithRemoveTakesTheKeyOutAndOtherRangesDoNotSeeIt) {
    TestSeams::PostKeyMessage(Child->HWindow, WM_KEYDOWN, 'Q');
    MSG msg{};
    EXPECT_FALSE(PeekMessage(&msg, 0, WM_MOUSEMOVE, WM_LBUTTONUP, PM_NOREMOVE));
    EXPECT_FALSE(PeekMessage(&msg, Frame->HWindow, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessage(&msg, Child->HWindow, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&msg, 0, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    Pump();
    EXPECT_TRUE(LogOf(WM_KEYDOWN).empty()) << "a removed message is not delivered";
}

TEST_F(QueueTest, TimerTicksDuringAWorkingHandlerAreDroppedAndResumeAfterwards) {
    ASSERT_NE(SetTimer(Child->HWindow, 2, 10, nullptr), 0u);
    PumpFor(100);
    ASSERT_FALSE(LogOf(WM_TIMER).empty()) << "the timer does not run";
    Log().clear();
    RunWork([](TProbeChild&) { PeekForKeys(300); });
    EXPECT_EQ(LogOf(WM_TIMER).size(), 0u) << "ticks reached the program during the handler";
    Pump();
    EXPECT_LE(LogOf(WM_TIMER).size(), 1u) << "ticks piled up behind the handler";
    PumpFor(150);
    const std::vector<Heard> ticks = LogOf(WM_TIMER);
    ASSERT_GE(ticks.size(), 2u) << "ticks did not resume";
    EXPECT_EQ(ticks.back().WParam, 2u);
    EXPECT_TRUE(KillTimer(Child->HWindow, 2));
    EXPECT_FALSE(KillTimer(Child->HWindow, 2)) << "no timer runs any more";
}

TEST_F(QueueTest, TheTimerFailureSeamMakesSetTimerFail) {
    TestSeams::SetTimerFailure(true);
    EXPECT_EQ(SetTimer(Child->HWindow, 2, 10, nullptr), 0u);
    TestSeams::SetTimerFailure(false);
    PumpFor(50);
    EXPECT_TRUE(LogOf(WM_TIMER).empty());
    EXPECT_EQ(SetTimer(0, 2, 10, nullptr), 0u) << "no timer for a window that does not exist";
}

TEST_F(QueueTest, DrawingIsShownWhileTheHandlerWorks) {
    PaintCounter counter;
    Presenter()->installEventFilter(&counter);
    int paintsDuringWork = 0;
    RunWork([&](TProbeChild& child) {
        HDC dc = GetDC(child.HWindow);
        for (int x = 0; x < 20; ++x) {
            SetPixel(dc, x, 5, RGB(200, 0, 0));
        }
        ReleaseDC(child.HWindow, dc);
        PeekForKeys(100);
        paintsDuringWork = counter.Paints;
    });
    Presenter()->removeEventFilter(&counter);
    EXPECT_GE(paintsDuringWork, 1) << "the surface was not presented during the handler";
    EXPECT_EQ(TestSeams::SurfacePresentedColor(Child->HWindow, 3, 5), 0xC80000u);
    EXPECT_EQ(Child->Paints.size(), 1u) << "only the first show ran Paint";
}

// Something that comes from outside while the handler works takes effect only afterwards.
struct HeldInputCase {
    const char* Name;
    std::function<void(QueueTest&, TProbeChild&)> Arrive; // runs from Qt's queue, mid-handler
    UINT Message; // the message that must wait for the handler to return
};

class HeldInputTest : public QueueTest, public ::testing::WithParamInterface<HeldInputCase> {};

TEST_P(HeldInputTest, TakesEffectAfterTheHandlerReturns) {
    const HeldInputCase& c = GetParam();
    Child->AllowClose = false; // a close asks CanClose, and the window stays to be inspected
    RECT before{};
    GetClientRect(Child->HWindow, &before);
    RECT during{};
    std::size_t heardDuring = 0;
    bool arrived = false;
    bool arrivedDuring = false;
    // Goes with this test's locals, and the input with it if it has not arrived by then.
    QObject arrival;
    RunWork([&](TProbeChild& child) {
        QTimer::singleShot(0, &arrival, [&] {
            arrived = true;
            c.Arrive(*this, child);
        });
        PeekForKeys(150);
        arrivedDuring = arrived;
        heardDuring = LogOf(c.Message).size();
        GetClientRect(child.HWindow, &during);
    });
    ASSERT_TRUE(arrivedDuring) << "the input came only after the handler returned";
    EXPECT_EQ(heardDuring, 0u) << "the message came while the handler worked";
    EXPECT_EQ(during.right, before.right) << "the client size changed under the handler";
    Pump();
    EXPECT_GE(LogOf(c.Message).size(), 1u) << "the held input was lost";
}

INSTANTIATE_TEST_SUITE_P(
    Input, HeldInputTest,
    ::testing::Values(HeldInputCase{"MousePress",
                                    [](QueueTest& test, TProbeChild& child) {
                                        QWidget* presenter = LookupWindow(child.HWindow)->Presenter;
                                        QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4),
                                                          presenter->mapToGlobal(QPointF(4, 4)),
                                                          Qt::LeftButton, Qt::LeftButton,
                                                          Qt::NoModifier);
                                        QCoreApplication::sendEvent(presenter, &press);
                                        static_cast<void>(test);
                                    },
                                    WM_LBUTTONDOWN},
                      HeldInputCase{"CloseBox",
                                    [](QueueTest&, TProbeChild& child) {
                                        TestSeams::CloseWindow(child.HWindow);
                                    },
                                    WM_CLOSE},
                      HeldInputCase{"Resize",
                                    [](QueueTest&, TProbeChild& child) {
                                        QWidget* outer = LookupWindow(child.HWindow)->Outer;
                                        outer->resize(outer->width() + 40, outer->height() + 30);
                                    },
                                    WM_SIZE}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(QueueTest, AnInvalidatedAreaIsPaintedOnlyAfterTheHandlerReturns) {
    const std::size_t paintsBefore = Child->Paints.size();
    std::size_t paintsDuring = 0;
    RunWork([&](TProbeChild& child) {
        RECT area{0, 0, 10, 10};
        InvalidateRect(child.HWindow, &area, TRUE);
        PeekForKeys(100);
        paintsDuring = child.Paints.size();
    });
    EXPECT_EQ(paintsDuring, paintsBefore);
    Pump();
    ASSERT_EQ(Child->Paints.size(), paintsBefore + 1);
    EXPECT_EQ(Child->Paints.back().right, 10);
}

} // namespace

// A click of the pointer on a child's title bar, as the window system gives it: the pointer
// moves there, the button goes down and comes up.
void ClickTitleBar(QWidget* frame, QPoint at, bool post) {
    const QPointF local(at);
    const QPointF global = frame->mapToGlobal(local);
    const struct {
        QEvent::Type Type;
        Qt::MouseButton Button;
        Qt::MouseButtons Buttons;
    } steps[] = {{QEvent::MouseMove, Qt::NoButton, Qt::NoButton},
                 {QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton},
                 {QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton}};
    for (const auto& step : steps) {
        auto* event =
            new QMouseEvent(step.Type, local, global, step.Button, step.Buttons, Qt::NoModifier);
        if (post) {
            QCoreApplication::postEvent(frame, event);
        } else {
            QCoreApplication::sendEvent(frame, event);
            delete event;
        }
    }
}

// Where the style puts a part of a child's title bar, in the frame's coordinates.
QPoint TitleBarPart(QWidget* frame, QStyle::SubControl part) {
    QStyleOptionTitleBar option;
    option.initFrom(frame);
    option.subControls = QStyle::SC_All;
    option.titleBarFlags = frame->windowFlags();
    option.titleBarState = frame->windowState();
    const int height = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, frame);
    option.rect = QRect(4, 4, frame->width() - 8, height);
    return frame->style()->subControlRect(QStyle::CC_TitleBar, &option, part, frame).center();
}

// A click on the close box while the handler works asks for the close at once (a rendering looks
// for that as for a key); one elsewhere on the title bar asks nothing. Outside a handler the
// same click closes the child by the frame's own doing, so the box is where the frame has it.
TEST_F(QueueTest, AClickOnAChildsCloseBoxWhileTheHandlerWorksAsksForTheClose) {
    const HWND window = Child->HWindow; // the child is deleted with its window
    QWidget* frame = LookupWindow(window)->Outer;
    const QPoint closeBox = TitleBarPart(frame, QStyle::SC_TitleBarCloseButton);
    const QPoint label = TitleBarPart(frame, QStyle::SC_TitleBarLabel);
    ASSERT_FALSE(closeBox.isNull());

    for (const QPoint at : {label, closeBox}) {
        const bool onTheBox = at == closeBox;
        bool asked = false;
        bool windowDuring = false;
        RunWork([&](TProbeChild& child) {
            ClickTitleBar(frame, at, true);
            QElapsedTimer clock;
            clock.start();
            while (!asked && clock.elapsed() < 150) {
                asked = (HIWORD(GetQueueStatus(QS_POSTMESSAGE)) & QS_POSTMESSAGE) != 0;
            }
            windowDuring = IsWindow(child.HWindow) != FALSE;
        });
        EXPECT_EQ(asked, onTheBox) << (onTheBox ? "the close box" : "the title");
        EXPECT_TRUE(windowDuring) << "the child went while the handler worked";
        Pump();
        EXPECT_EQ(IsWindow(window) != FALSE, !onTheBox);
        if (!onTheBox) {
            EXPECT_TRUE(LogOf(WM_CLOSE).empty()) << "a click on the title closed the child";
        }
    }

    TProbeChild* other = AddChild("other");
    ASSERT_NE(other, nullptr);
    const HWND otherWindow = other->HWindow;
    QWidget* otherFrame = LookupWindow(otherWindow)->Outer;
    ClickTitleBar(otherFrame, TitleBarPart(otherFrame, QStyle::SC_TitleBarCloseButton), false);
    Pump();
    EXPECT_FALSE(IsWindow(otherWindow)) << "the frame's own close box is elsewhere";
}
