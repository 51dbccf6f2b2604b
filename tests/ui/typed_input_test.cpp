// Anything at all typed into the Options dialog, among clicks of its buttons and choices in its
// lists, and then OK or Cancel: the child is left with a view that renders, and Calculate
// renders it as the engine does.

#include "engine/complex_function.h"
#include "engine/deep_plane_view.h"
#include "engine/fractal_params.h"
#include "engine/iterate.h"
#include "resources/resource.h"
#include "tests/ui/child_driver.h"
#include "tests/ui/soak_support.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

// Texts a user may type, beside random ones: signs, exponents, overflow, digits without end.
const char* const AwkwardTexts[] = {"",
                                    "0",
                                    "-0",
                                    "0.0",
                                    "1e308",
                                    "-1e308",
                                    "1e309",
                                    "1e-308",
                                    "4e-324",
                                    "1e-330",
                                    "nan",
                                    "inf",
                                    "-inf",
                                    "0x1p3",
                                    "1e",
                                    "e5",
                                    "--1",
                                    "+-1",
                                    " 1 2",
                                    "999999",
                                    "-99999",
                                    "1234567",
                                    "2147483648",
                                    "1.5e+",
                                    ".",
                                    "-.",
                                    "1,5",
                                    "\t7",
                                    "\xc3\xa9",
                                    "12abc",
                                    "0000000000000000000001",
                                    "1e-5",
                                    "-2.5",
                                    "3",
                                    "100000000000000000000000"};

constexpr int Boxes[] = {IDC_MAXITER, IDC_LEFTX, IDC_TOPY, IDC_YEXTENT, IDC_MAGNIFICATION};
// Neither IDOK nor IDCANCEL belongs here: a session that ended the dialog would leave its later
// steps acting on a closed window.
constexpr int Buttons[] = {IDC_ZOOMIN,   IDC_ZOOMOUT, IDC_MOVERIGHT, IDC_MOVELEFT, IDC_MOVEUP,
                           IDC_MOVEDOWN, IDC_ITER100, IDC_ITER900,   IDC_RESET};

// Focus goes to a button after typing, as a click on it would move it.
constexpr int Elsewhere = IDCANCEL;

// The settings the dialog left in a child: the view its next Calculate is to render.
FractalParams ViewOf(const TMyMDIChild& child) {
    FractalParams view;
    view.MaxIterations = child.MaxIterations;
    view.LeftX = child.LeftX;
    view.TopY = child.TopY;
    view.YExtent = child.YExtent;
    view.Deep = child.Deep;
    view.Accuracy = child.Accuracy;
    view.CalcAllPoints = child.CalcAllPoints;
    view.FunctionIndex = child.FunctionIndex;
    view.FractalType = child.FractalType;
    return view;
}

class TypedInputTest : public ChildDriverTest {
protected:
    // Half the calls pick an awkward text; the others build one of 0 to 29 characters, so an empty
    // text can come from either half.
    std::string RandomText() {
        if (Random() % 2 == 0) {
            return AwkwardTexts[Random() % std::size(AwkwardTexts)];
        }
        static const char characters[] = "0123456789+-.eE xX\tabnif";
        std::string text(Random() % 30, ' ');
        for (char& c : text) {
            // sizeof counts the terminating null, so 1 is taken off: of 25 bytes only indexes 0 to
            // 23 are drawn and no null lands inside the text.
            c = characters[Random() % (sizeof characters - 1)];
        }
        return text;
    }

    // A few random steps inside the dialog.
    void Session(HWND dialog) {
        const int steps = 1 + static_cast<int>(Random() % 8);
        for (int i = 0; i < steps; ++i) {
            // Cases 0 and 1 share a body, so of the four equal draws half type, a quarter click a
            // button and a quarter choose from a list.
            switch (Random() % 4) {
            case 0:
            case 1: {
                const int box = Boxes[Random() % std::size(Boxes)];
                TestSeams::FocusControl(dialog, box);
                TestSeams::TypeIntoControl(dialog, box, RandomText());
                // IDCANCEL is only given the focus here, not clicked, so the box loses it and the
                // dialog stays open for the next step.
                TestSeams::FocusControl(dialog, Elsewhere);
                break;
            }
            case 2:
                TestSeams::ClickControl(dialog, Buttons[Random() % std::size(Buttons)]);
                break;
            default:
                if (Random() % 2 == 0) {
                    TestSeams::SelectComboItem(dialog, IDC_TYPE,
                                               static_cast<int>(Random() % FractalTypeCount));
                } else {
                    TestSeams::SelectComboItem(dialog, IDC_FUNCTION,
                                               static_cast<int>(Random() % FunctionCount));
                }
                break;
            }
        }
    }

    // The seed is fixed and the standard defines this generator's output, so a run repeats the
    // same rounds. Texts, steps and endings all draw from it: one draw more or less changes the
    // rounds that follow.
    std::mt19937 Random{20261222};
};

TEST_F(TypedInputTest, AnythingTypedLeavesAViewThatRenders) {
    // The size must match the {24, 18} given to EngineIndices below, or the two images could not
    // be equal.
    SetClientSize(Child, 24, 18);
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        bool opened = false;
        const int endWith = Random() % 4 == 0 ? IDCANCEL : IDOK;
        // The handler is set before the command because the dialog runs inside it; the locals it
        // captures by reference are still alive then.
        TestSeams::OnNextModalDialog([&](HWND dialog) {
            opened = true;
            Session(dialog);
            TestSeams::ClickControl(dialog, endWith);
        });
        Command(CM_SETTYPE);
        // Without this, a round whose dialog did not come up would pass on the settings left by
        // the round before.
        ASSERT_TRUE(opened);
        ASSERT_EQ(TestSeams::ActiveModalDialog(), nullptr) << "the dialog did not end";

        const TMyMDIChild& c = *Child;
        // Copied before Calculate, so the image is compared with what the dialog left and not with
        // anything the rendering changes.
        const FractalParams view = ViewOf(c);
        ASSERT_NE(c.MaxIterations, 0);
        ASSERT_TRUE(std::isfinite(c.LeftX) && std::isfinite(c.TopY)) << c.LeftX << " " << c.TopY;
        // An extent past doubles is kept in full.
        ASSERT_TRUE(std::isfinite(c.YExtent) &&
                    (c.Deep || (c.YExtent != 0 && std::isfinite(1 / c.YExtent))))
            << c.YExtent;
        // A deep view may have a YExtent of 0 here; both sides must then be the same infinity.
        ASSERT_EQ(c.Magnification, 1 / c.YExtent);
        ASSERT_TRUE(c.FractalType >= 0 && c.FractalType < FractalTypeCount);
        ASSERT_TRUE(c.FunctionIndex >= 0 && c.FunctionIndex < FunctionCount);

        // A long limit is cut short by a key, as a user would; the rest render to their end.
        const bool stop = std::abs(static_cast<long>(c.MaxIterations)) > 3000;
        if (stop) {
            // Posted before the command, the key is already waiting when the rendering starts. A
            // limit of 999999 takes this path; one of exactly 3000 still renders whole.
            TestSeams::PostKeyMessage(Child->HWindow, WM_KEYDOWN, ' ');
        }
        Command(CM_CALCULATE);
        ASSERT_NE(c.ImageBitmap, nullptr);
        char title[40];
        std::snprintf(title, sizeof title, "Mag: %g", 1 / c.YExtent);
        // An extent of 4 gives the title "Mag: 0.25". A deep view takes its text from
        // MagnificationText instead, since its YExtent as a double may be 0 and 1 / YExtent would
        // say nothing of its size.
        EXPECT_EQ(c.Title, c.Deep ? "Mag: " + MagnificationText(view) : std::string(title));
        EXPECT_EQ(c.StopRequested, stop ? 1 : 0);
        if (!stop) {
            // Only a finished image can be compared. On failure ASSERT_TRUE prints the view alone,
            // not the 432 indices of each side.
            ASSERT_TRUE(StoredIndices(c) == EngineIndices(view, {24, 18}))
                << "view " << view.LeftX << " " << view.TopY << " " << view.YExtent << ", limit "
                << view.MaxIterations << ", type " << view.FractalType << ", function "
                << view.FunctionIndex;
        }
    }
}

} // namespace
