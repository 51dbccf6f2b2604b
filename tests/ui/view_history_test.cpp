// Back and Forward through the views a child has shown: each step brings back the view's
// settings (into the child, its image's view and DefaultParams), its title and its image, at
// once from the image kept with it when it still fits and rendered again otherwise; the menu
// items are greyed at the ends; a new view after Back drops the views after it; the history is
// bounded in views and in image memory and goes with the child, images and all.

#include "engine/draw_block.h"
#include "engine/index_image.h"
#include "resources/resource.h"
#include "tests/ui/child_driver.h"
#include "ui/selection_box.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int Width = 64;
constexpr int Height = 48;
constexpr std::size_t ImageBytes = std::size_t{Width} * Height * ViewHistory::BytesPerPixel;

// Every pixel of the view rendered by the engine alone at this client size, as the device
// values a child's image holds.
std::vector<COLORREF> EngineImage(const FractalParams& params, int width, int height) {
    RenderContext context = RenderContextFor(params, static_cast<int16_t>(height));
    IndexImage image(static_cast<int16_t>(width), static_cast<int16_t>(height));
    IndexImageSink sink(image);
    DrawBlock(context, sink, 0, 0, static_cast<int16_t>(width - 1),
              static_cast<int16_t>(height - 1));
    std::vector<COLORREF> values;
    for (uint8_t index : image.Pixels) {
        values.push_back(PALETTEINDEX(index));
    }
    return values;
}

std::string MagTitle(double yExtent) {
    char title[40];
    std::snprintf(title, sizeof title, "Mag: %g", 1 / yExtent);
    return title;
}

// The rectangles the zooms drag, in client pixels of a Width x Height child.
constexpr RECT Zooms[] = {{8, 6, 40, 30}, {10, 8, 30, 24}, {20, 10, 44, 28}, {5, 5, 50, 40}};

enum class Do {
    Calculate,   // Calculate with the child's settings
    Zoom,        // drag Zooms[Arg], then Calculate
    StoppedZoom, // the same, stopped by a key at its first look
    Formula,     // other iterations, formula type, function and accuracy, then Calculate
    Back,
    Forward,
    Resize,      // the client area Arg pixels wider and higher, nothing calculated
    ImageBudget, // room for Arg kept images
};

struct HistoryStep {
    Do Action;
    int Arg;
    int Shows;    // the view on screen afterwards, in the order the views were first shown
    bool Renders; // the step ran a rendering
    bool Back;    // the menu items enabled afterwards
    bool Forward;
};

struct HistoryCase {
    const char* Name;
    std::vector<HistoryStep> Steps;
};

const HistoryCase HistoryCases[] = {
    {"AfterZooms",
     {{Do::Calculate, 0, 0, true, false, false},
      {Do::Zoom, 0, 1, true, true, false},
      {Do::Zoom, 1, 2, true, true, false},
      {Do::Back, 0, 1, false, true, true},
      {Do::Back, 0, 0, false, false, true},
      {Do::Forward, 0, 1, false, true, true},
      {Do::Forward, 0, 2, false, true, false}}},
    {"AtEachEnd",
     {{Do::Back, 0, -1, false, false, false},
      {Do::Calculate, 0, 0, true, false, false},
      {Do::Back, 0, 0, false, false, false},
      {Do::Forward, 0, 0, false, false, false},
      {Do::Zoom, 0, 1, true, true, false},
      {Do::Forward, 0, 1, false, true, false},
      {Do::Back, 0, 0, false, false, true},
      {Do::Back, 0, 0, false, false, true}}},
    {"AfterAResize",
     {{Do::Calculate, 0, 0, true, false, false},
      {Do::Zoom, 0, 1, true, true, false},
      {Do::Resize, 16, 1, false, true, false},
      {Do::Back, 0, 0, true, false, true},
      {Do::Forward, 0, 1, true, true, false},
      {Do::Back, 0, 0, false, false, true},
      {Do::Forward, 0, 1, false, true, false}}},
    {"BackThenANewCalculate",
     {{Do::Calculate, 0, 0, true, false, false},
      {Do::Zoom, 0, 1, true, true, false},
      {Do::Zoom, 1, 2, true, true, false},
      {Do::Back, 0, 1, false, true, true},
      {Do::Back, 0, 0, false, false, true},
      {Do::Zoom, 2, 3, true, true, false},
      {Do::Back, 0, 0, false, false, true},
      {Do::Forward, 0, 3, false, true, false}}},
    {"CalculateOfTheShownViewReloadsIt",
     {{Do::Calculate, 0, 0, true, false, false},
      {Do::Calculate, 0, 0, true, false, false},
      {Do::Zoom, 0, 1, true, true, false},
      {Do::Back, 0, 0, false, false, true},
      {Do::Calculate, 0, 0, true, false, true},
      {Do::Forward, 0, 1, false, true, false}}},
    {"ImagesDroppedForMemory",
     {{Do::Calculate, 0, 0, true, false, false},
      {Do::Zoom, 0, 1, true, true, false},
      {Do::Zoom, 1, 2, true, true, false},
      // Room for one: the image farthest from the one shown goes first.
      {Do::ImageBudget, 1, 2, false, true, false},
      {Do::Back, 0, 1, false, true, true},
      {Do::Back, 0, 0, true, false, true},
      {Do::Forward, 0, 1, false, true, true},
      {Do::Forward, 0, 2, true, true, false},
      {Do::ImageBudget, 0, 2, false, true, false},
      {Do::Back, 0, 1, true, true, true}}},
    {"AStoppedImageIsRenderedAgain",
     {{Do::Calculate, 0, 0, true, false, false},
      {Do::StoppedZoom, 0, 1, true, true, false},
      {Do::Back, 0, 0, false, false, true},
      {Do::Forward, 0, 1, true, true, false},
      {Do::Back, 0, 0, false, false, true},
      {Do::Forward, 0, 1, false, true, false}}},
    {"FormulaLimitAndAccuracyComeBack",
     {{Do::Calculate, 0, 0, true, false, false},
      {Do::Formula, 0, 1, true, true, false},
      {Do::Zoom, 3, 2, true, true, false},
      {Do::Back, 0, 1, false, true, true},
      {Do::Back, 0, 0, false, false, true},
      {Do::Forward, 0, 1, false, true, true}}},
};

class ViewHistoryTest : public ChildDriverTest {
protected:
    void SetUp() override {
        ChildDriverTest::SetUp();
        SetClientSize(Child, Width, Height);
        TestSeams::SetPeekHook([this] { ++Peeks; });
    }
    void TearDown() override {
        TestSeams::SetPeekHook({});
        TestSeams::SetBitmapMemoryLimit(0);
        ChildDriverTest::TearDown();
    }

    bool Enabled(UINT command) const {
        return TestSeams::IsMenuItemEnabled(GetMenu(Frame()->HWindow), command);
    }

    void Zoom(const RECT& box) {
        Drag(box.left, box.top, box.right, box.bottom);
        Command(CM_CALCULATE);
    }

    // The step as the user takes it; whether a rendering ran meanwhile.
    bool Take(const HistoryStep& step) {
        const int peeksBefore = Peeks;
        switch (step.Action) {
        case Do::Calculate:
            Command(CM_CALCULATE);
            break;
        case Do::Zoom:
            Zoom(Zooms[step.Arg]);
            break;
        case Do::StoppedZoom: {
            const RECT& box = Zooms[step.Arg];
            Drag(box.left, box.top, box.right, box.bottom);
            TestSeams::PostKeyMessage(Child->HWindow, WM_KEYDOWN, 'A');
            Command(CM_CALCULATE);
            EXPECT_EQ(Child->StopRequested, 1);
            break;
        }
        case Do::Formula:
            TestSeams::OnNextModalDialog([](HWND dialog) {
                TestSeams::FocusControl(dialog, IDC_MAXITER);
                TestSeams::TypeIntoControl(dialog, IDC_MAXITER, "250");
                TestSeams::FocusControl(dialog, IDCANCEL);
                TestSeams::SelectComboItem(dialog, IDC_TYPE, 2);
                TestSeams::SelectComboItem(dialog, IDC_FUNCTION, 3);
                TestSeams::ClickControl(dialog, IDOK);
            });
            Command(CM_SETTYPE);
            TestSeams::OnNextModalDialog(nullptr);
            Command(CM_ACCURACY3);
            Command(CM_CALCULATE);
            EXPECT_EQ(Child->MaxIterations, 250);
            EXPECT_EQ(Child->FunctionIndex, 3);
            break;
        case Do::Back:
            Command(CM_BACK);
            break;
        case Do::Forward:
            Command(CM_FORWARD);
            break;
        case Do::Resize: {
            const RECT client = ClientRect(Child);
            SetClientSize(Child, client.right + step.Arg, client.bottom + step.Arg);
            break;
        }
        case Do::ImageBudget:
            Child->History.SetImageBudget(ImageBytes * static_cast<std::size_t>(step.Arg));
            break;
        }
        return Peeks > peeksBefore;
    }

    // The child shows the view with every setting of it, and its whole image at the client's
    // size unless the client was resized since it was drawn or its rendering was stopped.
    void ExpectShows(const FractalParams& view, bool imageAsDrawn) {
        const FractalParams& settings = *Child;
        EXPECT_EQ(settings, view);
        EXPECT_EQ(static_cast<const FractalParams&>(Child->ImageView), view);
        EXPECT_EQ(DefaultParams, view);
        EXPECT_EQ(Child->Magnification, 1 / view.YExtent);
        if (imageAsDrawn) {
            return;
        }
        const RECT client = ClientRect(Child);
        EXPECT_EQ(Child->ImageView.PixelsPerUnit,
                  PixelsPerUnitFor(static_cast<int16_t>(client.bottom), view.YExtent));
        ASSERT_EQ(Child->ImageWidth, client.right);
        ASSERT_EQ(Child->ImageHeight, client.bottom);
        const std::vector<COLORREF> expected = EngineImage(view, client.right, client.bottom);
        EXPECT_EQ(StoredImage(Child), expected);
        EXPECT_EQ(Surface(Child), expected);
        Repaint(Child);
        EXPECT_EQ(Surface(Child), expected) << "a repaint shows another image";
        EXPECT_EQ(Child->Title, MagTitle(view.YExtent));
        const UINT accuracyItem = view.CalcAllPoints   ? CM_CALCALLPOINTS
                                  : view.Accuracy == 1 ? CM_ACCURACY1
                                                       : CM_ACCURACY2 + (view.Accuracy - 2);
        EXPECT_EQ(CheckedAccuracyItems(), std::vector<UINT>{accuracyItem});
    }

    int Peeks = 0;
};

TEST_F(ViewHistoryTest, BackAndForwardThroughATableOfHistories) {
    for (const HistoryCase& c : HistoryCases) {
        SCOPED_TRACE(c.Name);
        Child = CreateChild();
        ASSERT_NE(Child, nullptr);
        SetClientSize(Child, Width, Height);
        std::vector<FractalParams> views; // in the order first shown
        for (std::size_t i = 0; i < c.Steps.size(); ++i) {
            const HistoryStep& step = c.Steps[i];
            SCOPED_TRACE("step " + std::to_string(i + 1));
            EXPECT_EQ(Take(step), step.Renders);
            if (step.Shows == static_cast<int>(views.size())) {
                views.push_back(*Child);
                if (views.size() > 1) {
                    EXPECT_NE(views.back(), views[views.size() - 2]) << "the step made no new view";
                }
            }
            EXPECT_EQ(Enabled(CM_BACK), step.Back);
            EXPECT_EQ(Enabled(CM_FORWARD), step.Forward);
            if (step.Shows >= 0) {
                ASSERT_LT(static_cast<std::size_t>(step.Shows), views.size());
                ExpectShows(views[static_cast<std::size_t>(step.Shows)],
                            step.Action == Do::Resize || step.Action == Do::StoppedZoom);
            } else {
                EXPECT_EQ(Child->MemoryDC, nullptr);
            }
            if (HasFailure()) {
                return;
            }
        }
        EXPECT_TRUE(Close(Child));
    }
}

TEST_F(ViewHistoryTest, TheKeptImagesAreAccountedAndGoWithTheChild) {
    const int bitmapsAtStart = TestSeams::CountLiveObjects().Bitmaps;
    Command(CM_CALCULATE);
    for (const RECT& box : Zooms) {
        Zoom(box);
    }
    // Five views: the one shown holds the child's image, the four before it keep theirs.
    EXPECT_EQ(Child->History.Count(), 5u);
    EXPECT_EQ(Child->History.KeptImages(), 4u);
    EXPECT_EQ(Child->History.KeptBytes(), 4 * ImageBytes);
    EXPECT_EQ(TestSeams::CountLiveObjects().Bitmaps, bitmapsAtStart + 5);
    Command(CM_BACK);
    Command(CM_BACK);
    EXPECT_EQ(Child->History.KeptImages(), 4u);
    EXPECT_EQ(TestSeams::CountLiveObjects().Bitmaps, bitmapsAtStart + 5);

    // A new view after Back drops the two after it, their images with them.
    Zoom(Zooms[0]);
    EXPECT_EQ(Child->History.Count(), 4u);
    EXPECT_EQ(Child->History.KeptImages(), 3u);
    EXPECT_EQ(TestSeams::CountLiveObjects().Bitmaps, bitmapsAtStart + 4);

    const TestSeams::LiveObjects before = TestSeams::CountLiveObjects();
    ASSERT_TRUE(Close(Child));
    const TestSeams::LiveObjects after = TestSeams::CountLiveObjects();
    EXPECT_EQ(after.Bitmaps, bitmapsAtStart);
    EXPECT_EQ(after.DeviceContexts, before.DeviceContexts - 1) << "the stored image's";
}

TEST_F(ViewHistoryTest, TheHistoryKeepsTheLastSixtyFourViews) {
    SetClientSize(Child, 8, 6);
    for (int i = 0; i < 70; ++i) {
        Child->MaxIterations = 10 + i;
        Command(CM_CALCULATE);
    }
    EXPECT_EQ(Child->History.Count(), ViewHistory::DefaultViewLimit);
    int backs = 0;
    while (Enabled(CM_BACK) && backs < 100) {
        Command(CM_BACK);
        ++backs;
    }
    EXPECT_EQ(backs, 63);
    EXPECT_EQ(Child->MaxIterations, 10 + 70 - 64);
    EXPECT_EQ(Child->History.KeptImages(), 63u);
}

TEST_F(ViewHistoryTest, TheMenuFollowsTheActiveChild) {
    Command(CM_CALCULATE);
    Zoom(Zooms[0]);
    Zoom(Zooms[1]);
    Command(CM_BACK);
    EXPECT_TRUE(Enabled(CM_BACK));
    EXPECT_TRUE(Enabled(CM_FORWARD));
    TMyMDIChild* second = CreateChild();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(Enabled(CM_BACK)) << "a new child has nowhere to go back to";
    EXPECT_FALSE(Enabled(CM_FORWARD));
    // The commands act on the active child only.
    Command(CM_BACK);
    EXPECT_EQ(Child->History.Shown(), 1u);
    Activate(Child);
    EXPECT_TRUE(Enabled(CM_BACK));
    EXPECT_TRUE(Enabled(CM_FORWARD));
    Activate(second);
    ASSERT_TRUE(Close(second));
    EXPECT_TRUE(Enabled(CM_BACK)) << "the child left active";
    EXPECT_TRUE(Enabled(CM_FORWARD));
    // With no child at all there is nowhere to go.
    ASSERT_TRUE(Close(Child));
    EXPECT_FALSE(Enabled(CM_BACK));
    EXPECT_FALSE(Enabled(CM_FORWARD));
}

TEST_F(ViewHistoryTest, AltLeftAndAltRightStepAsTheMenuDoes) {
    Command(CM_CALCULATE);
    const FractalParams first = *Child;
    Zoom(Zooms[0]);
    const FractalParams second = *Child;
    const auto press = [this](WPARAM key, BYTE modifiers) {
        TestSeams::KeyInput(WM_KEYDOWN, key, modifiers);
        TestSeams::KeyInput(WM_KEYUP, key, modifiers);
        ProcessPending();
    };
    press(VK_LEFT, FALT);
    EXPECT_EQ(static_cast<const FractalParams&>(*Child), first);
    // At the start Back is greyed, and so is its key.
    press(VK_LEFT, FALT);
    EXPECT_EQ(Child->History.Shown(), 0u);
    // Only the keys with Alt alone are Back and Forward.
    for (BYTE modifiers : {BYTE{0}, BYTE(FALT | FSHIFT), BYTE(FALT | FCONTROL)}) {
        press(VK_RIGHT, modifiers);
        EXPECT_EQ(Child->History.Shown(), 0u) << "modifiers " << int(modifiers);
    }
    press(VK_RIGHT, FALT);
    EXPECT_EQ(static_cast<const FractalParams&>(*Child), second);
}

TEST_F(ViewHistoryTest, BackTakesASelectionAwayWithTheImageItWasDrawnOn) {
    Command(CM_CALCULATE);
    const std::vector<COLORREF> first = Surface(Child);
    Zoom(Zooms[0]);
    Drag(4, 4, 30, 30);
    ASSERT_EQ(Child->HasSelection, 1);
    Command(CM_BACK);
    EXPECT_EQ(Child->HasSelection, 0);
    EXPECT_EQ(Child->SelectionBox, nullptr);
    EXPECT_EQ(Surface(Child), first);
    Repaint(Child);
    EXPECT_EQ(Surface(Child), first) << "the outline came back with a repaint";
    // The mouse goes on as before: a drag on the image shown makes its next view.
    Drag(8, 6, 40, 30);
    Command(CM_CALCULATE);
    EXPECT_FALSE(Enabled(CM_FORWARD));
}

TEST_F(ViewHistoryTest, TheKeptImagesGiveWayToANewImageWhenMemoryRunsOut) {
    Command(CM_CALCULATE);
    Zoom(Zooms[0]);
    Zoom(Zooms[1]);
    ASSERT_EQ(Child->History.KeptImages(), 2u);
    // Memory for the bitmaps there are now and no more: the next image needs the kept ones'.
    TestSeams::SetBitmapMemoryLimit(std::size_t{3} * Width * Height);
    Zoom(Zooms[2]);
    TestSeams::SetBitmapMemoryLimit(0);
    EXPECT_TRUE(MessageBoxes.empty()) << MessageBoxes.front().Text;
    EXPECT_EQ(Child->History.KeptImages(), 0u);
    EXPECT_EQ(StoredImage(Child), EngineImage(*Child, Width, Height));
    // The views are all there, to be rendered again.
    EXPECT_EQ(Child->History.Count(), 4u);
    Command(CM_BACK);
    EXPECT_EQ(StoredImage(Child), EngineImage(*Child, Width, Height));
}

TEST_F(ViewHistoryTest, WithNoMemoryEvenForTheNewImageTheViewIsStillRecorded) {
    Command(CM_CALCULATE);
    Zoom(Zooms[0]);
    TestSeams::SetBitmapFailure(true);
    Zoom(Zooms[1]);
    TestSeams::SetBitmapFailure(false);
    ASSERT_EQ(MessageBoxes.size(), 1u);
    EXPECT_EQ(MessageBoxes[0].Text, "There is not enough free memory\nto draw this image.");
    EXPECT_EQ(Child->MemoryDC, nullptr);
    EXPECT_EQ(Child->History.KeptImages(), 0u) << "the kept images were not given up";
    // Back goes to the view before the one that could not be drawn, rendering it again.
    EXPECT_EQ(Child->History.Count(), 3u);
    EXPECT_TRUE(Enabled(CM_BACK));
    Command(CM_BACK);
    ASSERT_NE(Child->MemoryDC, nullptr);
    EXPECT_EQ(StoredImage(Child), EngineImage(*Child, Width, Height));
    EXPECT_TRUE(Enabled(CM_FORWARD));
}

} // namespace
