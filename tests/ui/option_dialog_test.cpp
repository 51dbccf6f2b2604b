// The Options dialog driven as a user drives it: "Set Type..." from the menu, then typing,
// tabbing, clicks and list choices inside its modal loop, and OK or Cancel.

#include "engine/complex_function.h"
#include "engine/deep/deep_view.h"
#include "engine/fractal_params.h"
#include "engine/iterate.h"
#include "resources/resource.h"
#include "tests/ui/ui_test_fixture.h"
#include "ui/option_dialog.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// What a double box shows: 15 significant digits, right-aligned in 16.
std::string Shown(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%16.15g", value);
    return text;
}

// Where focus goes when a test leaves a box: a button, which validates nothing itself.
constexpr int Elsewhere = IDCANCEL;

// Types into a box and leaves it, as clicking into it, typing and tabbing on would.
void Enter(HWND dialog, int box, const std::string& text) {
    TestSeams::FocusControl(dialog, box);
    TestSeams::TypeIntoControl(dialog, box, text);
    TestSeams::FocusControl(dialog, Elsewhere);
}

// Passes through a box without typing.
void TabThrough(HWND dialog, int box) {
    TestSeams::FocusControl(dialog, box);
    TestSeams::FocusControl(dialog, Elsewhere);
}

void Click(HWND dialog, int button, int times = 1) {
    for (int i = 0; i < times; ++i) {
        TestSeams::ClickControl(dialog, button);
    }
}

std::string Text(HWND dialog, int control) {
    return TestSeams::ControlText(dialog, control);
}

bool IsUsableExtent(double extent) {
    return std::isfinite(extent) && extent != 0 && std::isfinite(1 / extent);
}

// The view and formula the dialog edits, written as a row: limit, view, function, type.
struct Settings : FractalParams {
    Settings(int32_t maxIterations, double leftX, double topY, double yExtent,
             int16_t functionIndex, int16_t fractalType)
        : FractalParams{{leftX, topY, yExtent}, {maxIterations, functionIndex, fractalType}, {}} {}
};

const Settings Defaults{100, -2.1, 1.25, 2.5, 0, 0};

class OptionDialogTest : public UiTest {
protected:
    TMyMDIChild* Child() { return Children().at(0); }

    // The child's settings as earlier commands would have left them.
    void SetChild(const Settings& s) {
        TMyMDIChild* child = Child();
        child->View() = s.View();
        child->Formula() = s.Formula();
        child->Magnification = 1 / s.YExtent;
    }

    // Chooses "Set Type...", runs the steps inside the dialog, then ends it with the button.
    void RunOptions(const std::function<void(HWND dialog)>& steps, int endWith = IDOK) {
        bool opened = false;
        TestSeams::OnNextModalDialog([&](HWND dialog) {
            opened = true;
            steps(dialog);
            TestSeams::ClickControl(dialog, endWith);
        });
        Command(CM_SETTYPE);
        ASSERT_TRUE(opened) << "the Options dialog did not open";
        EXPECT_EQ(TestSeams::ActiveModalDialog(), nullptr) << "the dialog did not end";
    }

    void ExpectChild(const Settings& s) {
        TMyMDIChild* child = Child();
        EXPECT_EQ(child->MaxIterations, s.MaxIterations);
        EXPECT_EQ(child->LeftX, s.LeftX);
        EXPECT_EQ(child->TopY, s.TopY);
        EXPECT_EQ(child->YExtent, s.YExtent);
        EXPECT_EQ(child->Magnification, 1 / s.YExtent);
        EXPECT_EQ(child->FunctionIndex, s.FunctionIndex);
        EXPECT_EQ(child->FractalType, s.FractalType);
    }

    void ExpectDefaults(const Settings& s) {
        EXPECT_EQ(DefaultParams.MaxIterations, s.MaxIterations);
        EXPECT_EQ(DefaultParams.LeftX, s.LeftX);
        EXPECT_EQ(DefaultParams.TopY, s.TopY);
        EXPECT_EQ(DefaultParams.YExtent, s.YExtent);
        EXPECT_EQ(DefaultParams.FunctionIndex, s.FunctionIndex);
        EXPECT_EQ(DefaultParams.FractalType, s.FractalType);
    }
};

TEST_F(OptionDialogTest, OpensShowingTheChildsSettings) {
    SetChild({250, -0.75, 0.5, 1.25, 10, 5});
    RunOptions(
        [](HWND dialog) {
            EXPECT_EQ(Text(dialog, IDC_MAXITER), "250");
            EXPECT_EQ(Text(dialog, IDC_LEFTX), "           -0.75");
            EXPECT_EQ(Text(dialog, IDC_TOPY), "             0.5");
            EXPECT_EQ(Text(dialog, IDC_YEXTENT), "            1.25");
            EXPECT_EQ(Text(dialog, IDC_MAGNIFICATION), "             0.8");
            EXPECT_EQ(Text(dialog, IDC_TYPE), "manfn+zsqrd");
            EXPECT_EQ(Text(dialog, IDC_FUNCTION), "sqr");
            // The lists hold the engine's names at their indices.
            for (int i = 0; i < FunctionCount; ++i) {
                TestSeams::SelectComboItem(dialog, IDC_FUNCTION, i);
                EXPECT_EQ(Text(dialog, IDC_FUNCTION), FunctionNames[i]);
            }
            for (int i = 0; i < FractalTypeCount; ++i) {
                TestSeams::SelectComboItem(dialog, IDC_TYPE, i);
                EXPECT_EQ(Text(dialog, IDC_TYPE), FractalTypeNames[i]);
            }
        },
        IDCANCEL);
}

TEST_F(OptionDialogTest, CancelKeepsTheChildAndDefaultsTakeIt) {
    const Settings child{250, -0.75, 0.5, 1.25, 3, 2};
    SetChild(child);
    RunOptions(
        [](HWND dialog) {
            Enter(dialog, IDC_MAXITER, "777");
            Enter(dialog, IDC_LEFTX, "1");
            Enter(dialog, IDC_MAGNIFICATION, "16");
            Click(dialog, IDC_ZOOMIN);
            Click(dialog, IDC_MOVEUP);
            TestSeams::SelectComboItem(dialog, IDC_TYPE, 6);
            TestSeams::SelectComboItem(dialog, IDC_FUNCTION, 9);
        },
        IDCANCEL);
    ExpectChild(child);
    ExpectDefaults(child);
    // A child made now starts from them.
    TMyMDIChild* next = CreateChild();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->LeftX, -0.75);
    EXPECT_EQ(next->FractalType, 2);
}

TEST_F(OptionDialogTest, OkWithoutChangesHandsBackEveryDigit) {
    // More digits than the boxes show: OK hands back the values, not the boxes' texts.
    const Settings child{250, -0.74364388703715123, 0.13182590420533012, 1.4628000000000001e-5, 10,
                         5};
    SetChild(child);
    const std::string title = Child()->Title;
    const ImageView view = Child()->ImageView;
    RunOptions([](HWND) {});
    ExpectChild(child);
    ExpectDefaults(child);
    EXPECT_EQ(Child()->Title, title);
    EXPECT_EQ(Child()->ImageView.LeftX, view.LeftX);
    EXPECT_EQ(Child()->ImageView.YExtent, view.YExtent);
    EXPECT_EQ(Child()->ImageView.PixelsPerUnit, view.PixelsPerUnit);
    EXPECT_EQ(Child()->ImageBitmap, nullptr) << "nothing is computed until Calculate";
}

constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_ESCAPE = 0x1B;

// A value typed into a box and a key pressed at once, the focus still in the box.
struct TypedThenKey {
    const char* Name;
    int Box;
    const char* Text;
    WPARAM Key;
    Settings Expected;
};

const TypedThenKey TypedThenKeys[] = {
    {"MaxIterationsEnter", IDC_MAXITER, "555", VK_RETURN, {555, -2.1, 1.25, 2.5, 0, 0}},
    {"MaxIterations40Enter", IDC_MAXITER, "40", VK_RETURN, {40, -2.1, 1.25, 2.5, 0, 0}},
    {"LeftXEnter", IDC_LEFTX, "-1.5", VK_RETURN, {100, -1.5, 1.25, 2.5, 0, 0}},
    {"TopYEnter", IDC_TOPY, "0.75", VK_RETURN, {100, -2.1, 0.75, 2.5, 0, 0}},
    {"YExtentEnter", IDC_YEXTENT, "0.5", VK_RETURN, {100, -2.1, 1.25, 0.5, 0, 0}},
    {"MagnificationEnter", IDC_MAGNIFICATION, "4", VK_RETURN, {100, -2.1, 1.25, 0.25, 0, 0}},
    {"MaxIterationsEscape", IDC_MAXITER, "555", VK_ESCAPE, Defaults},
    {"LeftXEscape", IDC_LEFTX, "-1.5", VK_ESCAPE, Defaults},
};

// Enter is OK, and the value being typed counts as if the focus had left its box; Escape is
// Cancel and loses it. The next Calculate renders what the dialog handed back.
TEST_F(OptionDialogTest, EnterRightAfterTypingKeepsTheValueAndEscapeLosesIt) {
    for (const TypedThenKey& c : TypedThenKeys) {
        SCOPED_TRACE(c.Name);
        SetChild(Defaults);
        bool opened = false;
        bool endedByTheKey = false;
        TestSeams::OnNextModalDialog([&](HWND dialog) {
            opened = true;
            TestSeams::TypeIntoControl(dialog, c.Box, c.Text);
            TestSeams::KeyInput(WM_KEYDOWN, c.Key);
            endedByTheKey = !TestSeams::LookOfDialog(dialog).Shown;
            if (!endedByTheKey) {
                TestSeams::ClickControl(dialog, IDCANCEL);
            }
        });
        Command(CM_SETTYPE);
        ASSERT_TRUE(opened) << "the Options dialog did not open";
        EXPECT_TRUE(endedByTheKey) << "the key did not end the dialog";
        ExpectChild(c.Expected);
        ExpectDefaults(c.Expected);

        Command(CM_CALCULATE);
        const ImageView& shown = Child()->ImageView;
        EXPECT_EQ(shown.MaxIterations, c.Expected.MaxIterations);
        EXPECT_EQ(shown.LeftX, c.Expected.LeftX);
        EXPECT_EQ(shown.TopY, c.Expected.TopY);
        EXPECT_EQ(shown.YExtent, c.Expected.YExtent);
    }
}

struct EdgeBox {
    int Box;
    int MoveButton; // changes the value without making it the accepted one
    double TMyMDIChild::*Field;
};

TEST_F(OptionDialogTest, ZeroIntoAnEdgeFallsBackToTheAcceptedValue) {
    const EdgeBox boxes[] = {{IDC_LEFTX, IDC_MOVERIGHT, &TMyMDIChild::LeftX},
                             {IDC_TOPY, IDC_MOVEUP, &TMyMDIChild::TopY}};
    for (const EdgeBox& box : boxes) {
        for (const char* zero : {"0", "0.0", "-0", "  0e5"}) {
            RunOptions([&](HWND dialog) {
                Enter(dialog, box.Box, "1.5");
                Click(dialog, box.MoveButton);
                Enter(dialog, box.Box, zero);
                EXPECT_EQ(Text(dialog, box.Box), "             1.5") << zero;
            });
            EXPECT_EQ(Child()->*box.Field, 1.5) << box.Box << ' ' << zero;
            EXPECT_FALSE(std::signbit(Child()->*box.Field));
        }
    }
}

TEST_F(OptionDialogTest, ZeroYExtentAfterAZoomBringsBackTheAcceptedExtent) {
    RunOptions([](HWND dialog) {
        Click(dialog, IDC_ZOOMIN);
        EXPECT_EQ(Text(dialog, IDC_YEXTENT), "            1.25");
        EXPECT_EQ(Text(dialog, IDC_MAGNIFICATION), "             0.8");
        Enter(dialog, IDC_YEXTENT, "0");
        EXPECT_EQ(Text(dialog, IDC_YEXTENT), "             2.5");
        EXPECT_EQ(Text(dialog, IDC_MAGNIFICATION), "             0.4");
    });
    ExpectChild(Defaults);
}

TEST_F(OptionDialogTest, TextWithoutDigitsFallsBackPastTheButtons) {
    SetChild({250, -2.1, 1.25, 2.5, 0, 0});
    RunOptions([](HWND dialog) {
        for (const char* text : {"abc", "", "  ", "-x", "0", "+"}) {
            Click(dialog, IDC_ITER900);
            EXPECT_EQ(Text(dialog, IDC_MAXITER), "900");
            Enter(dialog, IDC_MAXITER, text);
            EXPECT_EQ(Text(dialog, IDC_MAXITER), "250") << '"' << text << '"';
        }
        // A limit typed and left becomes the one to fall back to.
        Enter(dialog, IDC_MAXITER, "500");
        Click(dialog, IDC_ITER100);
        Enter(dialog, IDC_MAXITER, "abc");
        EXPECT_EQ(Text(dialog, IDC_MAXITER), "500");
        // A double box that cannot scan its text keeps the moved value instead.
        Click(dialog, IDC_MOVERIGHT);
        Enter(dialog, IDC_LEFTX, "abc");
        EXPECT_EQ(Text(dialog, IDC_LEFTX), "          -1.475");
    });
    ExpectChild({500, 2.5 / 4.0 + -2.1, 1.25, 2.5, 0, 0});
}

TEST_F(OptionDialogTest, MaxIterationsReadsSixCharactersByAtolRules) {
    struct Case {
        const char* Typed;
        int32_t Taken;
    };
    const Case cases[] = {
        {"1234567", 123456}, {"-5", -5},       {"-1234567", -12345}, {"  42x", 42},
        {"+7", 7},           {"000000900", 0}, {"12 34", 12},
    };
    for (const Case& c : cases) {
        // An iteration limit that reads as 0 falls back to the opening 100.
        const int32_t expected = c.Taken == 0 ? 100 : c.Taken;
        SetChild(Defaults);
        RunOptions([&](HWND dialog) {
            Enter(dialog, IDC_MAXITER, c.Typed);
            EXPECT_EQ(Text(dialog, IDC_MAXITER), std::to_string(expected)) << c.Typed;
        });
        EXPECT_EQ(Child()->MaxIterations, expected) << c.Typed;
        EXPECT_EQ(DefaultParams.MaxIterations, expected) << c.Typed;
    }
}

TEST_F(OptionDialogTest, TabbingThroughADoubleBoxRoundsItToFifteenDigits) {
    const double leftX = -0.74364388703715123;
    const double topY = 0.13182590420533012;
    const double yExtent = 1.4628000000000001e-5;
    auto rounded = [](double value) { return std::strtod(Shown(value).c_str(), nullptr); };
    ASSERT_NE(rounded(leftX), leftX);
    ASSERT_NE(rounded(topY), topY);
    ASSERT_NE(rounded(yExtent), yExtent);
    ASSERT_NE(rounded(1 / yExtent), 1 / yExtent);

    struct Case {
        int Box;
        Settings Expected;
    };
    const Case cases[] = {
        {IDC_LEFTX, {250, rounded(leftX), topY, yExtent, 0, 0}},
        {IDC_TOPY, {250, leftX, rounded(topY), yExtent, 0, 0}},
        {IDC_YEXTENT, {250, leftX, topY, rounded(yExtent), 0, 0}},
        {IDC_MAGNIFICATION, {250, leftX, topY, 1 / rounded(1 / yExtent), 0, 0}},
    };
    for (const Case& c : cases) {
        SetChild({250, leftX, topY, yExtent, 0, 0});
        RunOptions([&](HWND dialog) {
            const std::string before = Text(dialog, c.Box);
            TabThrough(dialog, c.Box);
            EXPECT_EQ(Text(dialog, c.Box), before);
        });
        ExpectChild(c.Expected);
    }
}

TEST_F(OptionDialogTest, ExtentAndMagnificationUpdateEachOtherButKeepTheirOwnFallback) {
    RunOptions([](HWND dialog) {
        Enter(dialog, IDC_MAGNIFICATION, "4");
        EXPECT_EQ(Text(dialog, IDC_YEXTENT), "            0.25");
    });
    ExpectChild({100, -2.1, 1.25, 0.25, 0, 0});

    SetChild(Defaults);
    RunOptions([](HWND dialog) {
        Enter(dialog, IDC_MAGNIFICATION, "4");
        Enter(dialog, IDC_YEXTENT, "0"); // Y Extent's own accepted value is still 2.5
        EXPECT_EQ(Text(dialog, IDC_YEXTENT), "             2.5");
        EXPECT_EQ(Text(dialog, IDC_MAGNIFICATION), "             0.4");
        Enter(dialog, IDC_YEXTENT, "5");
        EXPECT_EQ(Text(dialog, IDC_MAGNIFICATION), "             0.2");
        Enter(dialog, IDC_MAGNIFICATION, "-0"); // and Magnification's is 4
        EXPECT_EQ(Text(dialog, IDC_MAGNIFICATION), "               4");
        EXPECT_EQ(Text(dialog, IDC_YEXTENT), "            0.25");
    });
    ExpectChild({100, -2.1, 1.25, 0.25, 0, 0});
}

TEST_F(OptionDialogTest, FunctionListServesOnlyTheTypesThatApplyAFunction) {
    for (int16_t type = 0; type < FractalTypeCount; ++type) {
        SetChild({100, -2.1, 1.25, 2.5, 0, type});
        RunOptions(
            [&](HWND dialog) {
                EXPECT_EQ(TestSeams::IsControlEnabled(dialog, IDC_FUNCTION),
                          type == 2 || type == 4 || type == 5)
                    << "opening with " << FractalTypeNames[type];
            },
            IDCANCEL);
    }

    SetChild(Defaults);
    RunOptions([](HWND dialog) {
        EXPECT_FALSE(TestSeams::IsControlEnabled(dialog, IDC_FUNCTION));
        TestSeams::SelectComboItem(dialog, IDC_TYPE, 2);
        EXPECT_TRUE(TestSeams::IsControlEnabled(dialog, IDC_FUNCTION));
        TestSeams::SelectComboItem(dialog, IDC_FUNCTION, 7);
        for (int type = FractalTypeCount - 1; type >= 0; --type) {
            TestSeams::SelectComboItem(dialog, IDC_TYPE, type);
            EXPECT_EQ(TestSeams::IsControlEnabled(dialog, IDC_FUNCTION),
                      type == 2 || type == 4 || type == 5)
                << "choosing " << FractalTypeNames[type];
        }
        EXPECT_EQ(Text(dialog, IDC_FUNCTION), "cotanh") << "a greyed list keeps its selection";
    });
    ExpectChild({100, -2.1, 1.25, 2.5, 7, 0});

    RunOptions([](HWND dialog) {
        TestSeams::SelectComboItem(dialog, IDC_TYPE, 4);
        TestSeams::SelectComboItem(dialog, IDC_FUNCTION, 11);
    });
    ExpectChild({100, -2.1, 1.25, 2.5, 11, 4});
}

// Validation waits for the box to lose the focus, and the Type list acts on a selection change
// alone: other notifications from the same controls change nothing.
TEST_F(OptionDialogTest, HandlersActOnlyOnTheirOwnNotification) {
    constexpr WORD EN_SETFOCUS = 0x0100;
    constexpr WORD EN_CHANGE = 0x0300;
    constexpr WORD CBN_DROPDOWN = 7;
    RunOptions([&](HWND dialog) {
        auto* options = dynamic_cast<TOptionDialog*>(TestSeams::ObjectOf(dialog));
        ASSERT_NE(options, nullptr);
        auto notify = [&](int control, WORD code) {
            TMessage msg{dialog, WM_COMMAND, static_cast<WPARAM>(control), MAKELONG(0, code), 0};
            options->Respond(TResponseRange::Notification, control, msg);
        };
        for (int box : {IDC_MAXITER, IDC_LEFTX, IDC_TOPY, IDC_YEXTENT, IDC_MAGNIFICATION}) {
            TestSeams::FocusControl(dialog, box);
            TestSeams::TypeIntoControl(dialog, box, "0");
            notify(box, EN_CHANGE);
            notify(box, EN_SETFOCUS);
            EXPECT_EQ(Text(dialog, box), "0") << box;
            TestSeams::FocusControl(dialog, Elsewhere);
            EXPECT_NE(Text(dialog, box), "0") << box;
        }
        SendDlgItemMessage(dialog, IDC_TYPE, CB_SETCURSEL, 2, 0);
        notify(IDC_TYPE, CBN_DROPDOWN);
        EXPECT_FALSE(TestSeams::IsControlEnabled(dialog, IDC_FUNCTION));
        notify(IDC_TYPE, CBN_SELCHANGE);
        EXPECT_TRUE(TestSeams::IsControlEnabled(dialog, IDC_FUNCTION));
    });
    ExpectChild({100, -2.1, 1.25, 2.5, 0, 2});
}

TEST_F(OptionDialogTest, ResetRestoresTheFiveBoxesAndKeepsTheLists) {
    SetChild({250, -0.75, 0.5, 1.25, 3, 2});
    RunOptions([](HWND dialog) {
        const int boxes[] = {IDC_MAXITER, IDC_LEFTX, IDC_TOPY, IDC_YEXTENT, IDC_MAGNIFICATION};
        std::string opening[5];
        for (int i = 0; i < 5; ++i) {
            opening[i] = Text(dialog, boxes[i]);
        }
        Click(dialog, IDC_ZOOMIN);
        Click(dialog, IDC_MOVERIGHT);
        Click(dialog, IDC_MOVEDOWN);
        Enter(dialog, IDC_LEFTX, "3");
        Enter(dialog, IDC_TOPY, "-1");
        Enter(dialog, IDC_MAXITER, "42");
        Enter(dialog, IDC_MAGNIFICATION, "8");
        Click(dialog, IDC_ITER900);
        TestSeams::SelectComboItem(dialog, IDC_FUNCTION, 6);
        TestSeams::SelectComboItem(dialog, IDC_TYPE, 0);

        Click(dialog, IDC_RESET);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(Text(dialog, boxes[i]), opening[i]) << boxes[i];
        }
        EXPECT_EQ(Text(dialog, IDC_TYPE), "mandel");
        EXPECT_EQ(Text(dialog, IDC_FUNCTION), "cotan");
        EXPECT_FALSE(TestSeams::IsControlEnabled(dialog, IDC_FUNCTION));

        // The accepted values are the opening ones again.
        Enter(dialog, IDC_LEFTX, "0");
        EXPECT_EQ(Text(dialog, IDC_LEFTX), opening[1]);
        Enter(dialog, IDC_MAXITER, "x");
        EXPECT_EQ(Text(dialog, IDC_MAXITER), opening[0]);
    });
    ExpectChild({250, -0.75, 0.5, 1.25, 6, 0});
}

// A value that would leave the view without a finite, non-zero extent and magnification, or
// without finite edges, is refused: the box shows what it held before.
TEST_F(OptionDialogTest, RefusedValuesLeaveTheBoxAsItWas) {
    struct Case {
        int Box;
        const char* Typed;
    };
    const Case cases[] = {
        {IDC_YEXTENT, "1e309"},
        {IDC_YEXTENT, "inf"},
        {IDC_YEXTENT, "-inf"},
        {IDC_YEXTENT, "nan"},
        {IDC_MAGNIFICATION, "1e-320"},
        {IDC_MAGNIFICATION, "1e309"},
        {IDC_MAGNIFICATION, "inf"},
        {IDC_MAGNIFICATION, "nan"},
        {IDC_MAGNIFICATION, "-1e-320"},
        {IDC_LEFTX, "1e309"},
        {IDC_LEFTX, "inf"},
        {IDC_LEFTX, "nan"},
        {IDC_TOPY, "-1e309"},
        {IDC_TOPY, "-inf"},
        {IDC_TOPY, "nan"},
    };
    for (const Case& c : cases) {
        RunOptions([&](HWND dialog) {
            Click(dialog, IDC_ZOOMIN); // the box keeps its current value, not its accepted one
            Click(dialog, IDC_MOVEUP);
            Click(dialog, IDC_MOVERIGHT);
            const int boxes[] = {IDC_MAXITER, IDC_LEFTX, IDC_TOPY, IDC_YEXTENT, IDC_MAGNIFICATION};
            std::string before[5];
            for (int i = 0; i < 5; ++i) {
                before[i] = Text(dialog, boxes[i]);
            }
            Enter(dialog, c.Box, c.Typed);
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(Text(dialog, boxes[i]), before[i]) << c.Box << ' ' << c.Typed;
            }
        });
        ExpectChild({100, 1.25 / 4.0 + -2.1, 1.25 / 4.0 + 1.25, 1.25, 0, 0});
        SetChild(Defaults);
    }
}

TEST_F(OptionDialogTest, TinyValuesWithinTheRangeAreTaken) {
    RunOptions([](HWND dialog) {
        Enter(dialog, IDC_LEFTX, "1e-320");
        Enter(dialog, IDC_TOPY, "-1e-320");
        Enter(dialog, IDC_YEXTENT, "1e-300");
    });
    ExpectChild({100, 1e-320, -1e-320, 1e-300, 0, 0});
}

// Extents past doubles are taken, and the view keeps its numbers in full: the boxes show them
// and the magnification they make.
TEST_F(OptionDialogTest, ExtentsPastDoublesAreTakenInFull) {
    struct Case {
        const char* Typed;
        const char* Magnification;
    };
    const Case cases[] = {{"1e-320", "1e+320"}, {"-1e-320", "-1e+320"}, {"1e-1000", "1e+1000"}};
    for (const Case& c : cases) {
        RunOptions([&](HWND dialog) {
            Enter(dialog, IDC_YEXTENT, c.Typed);
            EXPECT_EQ(Text(dialog, IDC_YEXTENT), c.Typed);
            EXPECT_EQ(Text(dialog, IDC_MAGNIFICATION), c.Magnification);
        });
        ASSERT_TRUE(Child()->Deep) << c.Typed;
        EXPECT_EQ(Child()->Deep->Extent.ToText(), c.Typed);
        EXPECT_EQ(Child()->LeftX, -2.1);
        SetChild(Defaults);
    }
}

// Typed numbers of any length come back from OK and show again digit for digit.
TEST_F(OptionDialogTest, TypedDeepViewsRoundTripDigitForDigit) {
    const char* left = "-0.74364388703715870475219150611477051836243845";
    const char* top = "0.13182590420531197049313205371356";
    RunOptions([&](HWND dialog) {
        Enter(dialog, IDC_LEFTX, left);
        Enter(dialog, IDC_TOPY, top);
        Enter(dialog, IDC_YEXTENT, "2.5e-30");
    });
    ASSERT_TRUE(Child()->Deep);
    EXPECT_EQ(Child()->Deep->Left.ToText(), left);
    EXPECT_EQ(Child()->Deep->Top.ToText(), top);
    RunOptions([&](HWND dialog) {
        EXPECT_EQ(Text(dialog, IDC_LEFTX), left);
        EXPECT_EQ(Text(dialog, IDC_TOPY), top);
        // Fifteen digits that read back to the number show as always.
        EXPECT_EQ(Text(dialog, IDC_YEXTENT), Shown(2.5e-30));
        Click(dialog, IDC_ZOOMIN);
        EXPECT_EQ(Text(dialog, IDC_YEXTENT), Shown(1.25e-30));
        Click(dialog, IDC_MOVERIGHT);
        // The decimal sum, to a digit far below the view's pixels (binary numbers in full are
        // not decimal ones).
        const std::string moved = "-0.74364388703715870475219150611445801836243845";
        EXPECT_EQ(Text(dialog, IDC_LEFTX).substr(0, moved.size()), moved);
        EXPECT_LT(Text(dialog, IDC_LEFTX).size(), moved.size() + 40);
    });
    EXPECT_EQ(Child()->Deep->Extent.ToText(), "1.25e-30");
}

// A mouse zoom can leave a child with an extent whose reciprocal overflows; passing through
// the boxes must not turn it into a zero extent.
TEST_F(OptionDialogTest, AnExtentOpenedOutsideTheRangeSurvivesTabbing) {
    SetChild({100, -2.1, 1.25, 1e-320, 0, 0});
    RunOptions([](HWND dialog) {
        EXPECT_EQ(Text(dialog, IDC_MAGNIFICATION), "             inf");
        TabThrough(dialog, IDC_MAGNIFICATION);
        TabThrough(dialog, IDC_YEXTENT);
        Click(dialog, IDC_ZOOMIN);
        Enter(dialog, IDC_YEXTENT, "0.5");
        EXPECT_EQ(Text(dialog, IDC_MAGNIFICATION), "               2");
    });
    ExpectChild({100, -2.1, 1.25, 0.5, 0, 0});
    for (int box : {IDC_MAGNIFICATION, IDC_YEXTENT}) {
        SetChild({100, -2.1, 1.25, 1e-320, 0, 0});
        RunOptions([&](HWND dialog) {
            const std::string extent = Text(dialog, IDC_YEXTENT);
            TabThrough(dialog, box);
            EXPECT_EQ(Text(dialog, IDC_YEXTENT), extent) << box;
            // The extent box reads its text in full now, and the magnification shows its depth.
            EXPECT_EQ(Text(dialog, IDC_MAGNIFICATION),
                      box == IDC_YEXTENT ? "1.00001113294126e+320" : "             inf")
                << box;
        });
        ExpectChild({100, -2.1, 1.25, 1e-320, 0, 0});
    }
}

// Each view button changes only what it names: the zooms keep the top-left corner, the moves
// keep the extent and step a quarter of it.
TEST_F(OptionDialogTest, TheViewButtonsZoomAboutTheTopLeftCornerAndMoveByAQuarter) {
    const Settings start{250, -0.75, 0.5, 1.25, 0, 0};
    struct Case {
        int Button;
        Settings Expected;
    };
    const Case cases[] = {
        {IDC_ZOOMIN, {250, -0.75, 0.5, 0.625, 0, 0}},
        {IDC_ZOOMOUT, {250, -0.75, 0.5, 2.5, 0, 0}},
        {IDC_MOVERIGHT, {250, -0.4375, 0.5, 1.25, 0, 0}},
        {IDC_MOVELEFT, {250, -1.0625, 0.5, 1.25, 0, 0}},
        {IDC_MOVEUP, {250, -0.75, 0.8125, 1.25, 0, 0}},
        {IDC_MOVEDOWN, {250, -0.75, 0.1875, 1.25, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "button " << c.Button);
        SetChild(start);
        RunOptions([&](HWND dialog) {
            Click(dialog, c.Button);
            EXPECT_EQ(Text(dialog, IDC_LEFTX), Shown(c.Expected.LeftX));
            EXPECT_EQ(Text(dialog, IDC_TOPY), Shown(c.Expected.TopY));
            EXPECT_EQ(Text(dialog, IDC_YEXTENT), Shown(c.Expected.YExtent));
            EXPECT_EQ(Text(dialog, IDC_MAGNIFICATION), Shown(1 / c.Expected.YExtent));
        });
        ExpectChild(c.Expected);
        ExpectDefaults(c.Expected);
    }
}

// Past doubles the zooms go on in full, keeping the top-left corner exactly.
TEST_F(OptionDialogTest, AThousandZoomsGoOnPastDoublesInFull) {
    RunOptions([](HWND dialog) { Click(dialog, IDC_ZOOMIN, 1100); });
    ASSERT_TRUE(Child()->Deep);
    const BigFloat expected = BigFloat(2.5, 64) / BigFloat(std::ldexp(1.0, 1000), 64) /
                              BigFloat(std::ldexp(1.0, 100), 64);
    EXPECT_TRUE(Child()->Deep->Extent == expected) << Child()->Deep->Extent.ToText();
    EXPECT_EQ(Child()->YExtent, 0.0) << "no double is that small";
    // The corner is the doubles' from before the zooms went past them, exactly.
    EXPECT_TRUE(Child()->Deep->Left == BigFloat(-2.1, 53));
    EXPECT_TRUE(Child()->Deep->Top == BigFloat(1.25, 53));
    EXPECT_EQ(Child()->LeftX, -2.1);
    EXPECT_EQ(Child()->TopY, 1.25);

    RunOptions([](HWND dialog) { Click(dialog, IDC_ZOOMOUT, 3000); });
    const double largest = Child()->YExtent;
    EXPECT_TRUE(IsUsableExtent(largest)) << largest;
    EXPECT_FALSE(IsUsableExtent(largest * 2.0)) << "stopped before the last usable doubling";

    // The view is still one the buttons work on.
    RunOptions([](HWND dialog) { Click(dialog, IDC_ZOOMIN); });
    EXPECT_EQ(Child()->YExtent, largest / 2.0);
    EXPECT_GT(std::abs(PixelsPerUnitFor(300, Child()->YExtent)), 0.0);
}

TEST_F(OptionDialogTest, AMoveThatWouldLeaveTheFiniteRangeChangesNothing) {
    RunOptions([](HWND dialog) {
        Enter(dialog, IDC_LEFTX, "1.7e308");
        Enter(dialog, IDC_TOPY, "-1.7e308");
        Enter(dialog, IDC_YEXTENT, "1e308");
        Click(dialog, IDC_MOVERIGHT);
        Click(dialog, IDC_MOVEDOWN);
        EXPECT_EQ(Text(dialog, IDC_LEFTX), "        1.7e+308");
        EXPECT_EQ(Text(dialog, IDC_TOPY), "       -1.7e+308");
        Click(dialog, IDC_MOVELEFT); // the other way is still open
    });
    ExpectChild({100, 1.7e308 - 1e308 / 4.0, -1.7e308, 1e308, 0, 0});
}

// Every type and function name reads whole in its list, closed once chosen and in the open
// list, on a screen of either pixel ratio (CTest runs this test at ratio 2 as well), and a list
// grown for its names covers no other control.
TEST_F(OptionDialogTest, EveryNameReadsWholeInItsList) {
    RunOptions(
        [](HWND dialog) {
            TestSeams::SelectComboItem(dialog, IDC_TYPE, 2); // the Function list in use
            const int controls[] = {IDC_MAXITER,       IDC_LEFTX,     IDC_TOPY,     IDC_YEXTENT,
                                    IDC_MAGNIFICATION, IDOK,          IDCANCEL,     IDC_ZOOMIN,
                                    IDC_ZOOMOUT,       IDC_MOVERIGHT, IDC_MOVELEFT, IDC_ITER100,
                                    IDC_ITER900,       IDC_MOVEDOWN,  IDC_MOVEUP,   IDC_RESET,
                                    IDC_FUNCTION,      IDC_TYPE};
            for (int list : {IDC_TYPE, IDC_FUNCTION}) {
                SCOPED_TRACE(list);
                const TestSeams::ControlLook look = TestSeams::LookOfControl(dialog, list);
                ASSERT_TRUE(look.Found);
                EXPECT_EQ(look.CutClosed, std::vector<std::string>{});
                EXPECT_EQ(look.CutOpen, std::vector<std::string>{});
                for (int other : controls) {
                    const RECT place = TestSeams::LookOfControl(dialog, other).Place;
                    const bool overlaps =
                        place.left < look.Place.right && look.Place.left < place.right &&
                        place.top < look.Place.bottom && look.Place.top < place.bottom;
                    EXPECT_TRUE(other == list || !overlaps) << "covers control " << other;
                }
            }
        },
        IDCANCEL);
}

} // namespace
