// Open Image of a picture of a deep view, rendered by vortilux-render at an extent of 1e-40: the
// new child holds the view in full, digit for digit, shows the picture's pixels at once, and its
// Calculate draws them again as vortilux-render does from the file, titled with the
// magnification.

#include "engine/deep_plane_view.h"
#include "platform/picture_file.h"
#include "resources/resource.h"
#include "tests/ui/child_driver.h"
#include "tests/ui/pgm_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The branch point of three arms in the 1/3 limb, a third of a pixel off the centre of a 48 x 36
// image; the texts are more digits than the view needs, and are their own shortest form.
constexpr const char* Left = "-0.10109636384562216102578544573862256546387303541885";
constexpr const char* Top = "0.95628651080914150077109605772997743580988426243646";
constexpr const char* Extent = "1e-40";
constexpr int Width = 48;
constexpr int Height = 36;

std::vector<COLORREF> AsDeviceValues(std::span<const uint8_t> indices) {
    std::vector<COLORREF> values;
    values.reserve(indices.size());
    for (uint8_t index : indices) {
        values.push_back(PALETTEINDEX(index));
    }
    return values;
}

class DeepPictureTest : public ChildDriverTest {
protected:
    void SetUp() override {
        ChildDriverTest::SetUp();
        char folder[] = "/tmp/vortilux-deep-picture-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        Folder = folder;
        TestSeams::SetFileDialogHandler([this](HWND, bool, const std::string&, std::string& file) {
            file = Answer;
            return !Answer.empty();
        });
    }
    void TearDown() override {
        TestSeams::SetFileDialogHandler({});
        std::filesystem::remove_all(Folder);
        ChildDriverTest::TearDown();
    }

    // vortilux-render with these options; false (and a failure) when it fails.
    static bool Render(const std::string& options) {
        const std::string command =
            std::string("'") + VORTILUX_RENDER_PATH + "' --no-progress " + options;
        const int status = std::system(command.c_str());
        EXPECT_EQ(status, 0) << command;
        return status == 0;
    }

    TMyMDIChild* Open(const std::string& file) {
        const std::size_t before = Children().size();
        Answer = file;
        Command(CM_OPENIMAGE);
        return Children().size() > before ? Children().back() : nullptr;
    }

    std::string Folder;
    std::string Answer;
};

TEST_F(DeepPictureTest, OpenImageHoldsTheViewInFullAndCalculateDrawsItAsTheRenderer) {
    const std::string file = Folder + "/deep.png";
    ASSERT_TRUE(Render("--size " + std::to_string(Width) + "x" + std::to_string(Height) +
                       " --left=" + Left + " --top=" + Top + " --extent=" + Extent +
                       " --iterations 3000 --palette blue -o '" + file + "'"));
    const PictureReading picture = ReadPictureFile(file);
    ASSERT_TRUE(picture.Read) << picture.Error;
    const std::vector<COLORREF> fileImage = AsDeviceValues(picture.Read->Indices.Pixels);
    // A view of one colour would show nothing of where its pixels come from.
    ASSERT_LT(std::count(fileImage.begin(), fileImage.end(), fileImage.front()),
              static_cast<std::ptrdiff_t>(fileImage.size()) / 2);

    TMyMDIChild* opened = Open(file);
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(MessageBoxes.empty()) << MessageBoxes.front().Text;

    // The view and the image's view, in full.
    ASSERT_TRUE(opened->Deep);
    ASSERT_TRUE(opened->ImageView.Deep);
    const PlaneView* const views[] = {static_cast<const PlaneView*>(opened), &opened->ImageView};
    for (const PlaneView* view : views) {
        EXPECT_EQ(LeftText(*view), Left);
        EXPECT_EQ(TopText(*view), Top);
        EXPECT_EQ(ExtentText(*view), Extent);
    }
    EXPECT_EQ(opened->MaxIterations, 3000);
    // The title says where the image came from until the next Calculate.
    EXPECT_EQ(opened->Title, "deep.png");

    // Shown at once, in a client area of the image's size.
    ASSERT_EQ(ClientRect(opened).right, Width);
    ASSERT_EQ(ClientRect(opened).bottom, Height);
    EXPECT_TRUE(StoredImage(opened) == fileImage) << "the stored image is not the picture's";
    EXPECT_TRUE(Surface(opened) == fileImage) << "the window does not show the picture";

    // Calculate at the same size draws what vortilux-render draws from the file.
    const std::string indices = Folder + "/again.pgm";
    ASSERT_TRUE(Render("--from '" + file + "' --indices '" + indices + "'"));
    const std::vector<COLORREF> rendered = AsDeviceValues(ReadPgm(indices, Width, Height));
    ASSERT_EQ(rendered.size(), fileImage.size());
    Command(CM_CALCULATE);
    ASSERT_TRUE(opened->ImageComplete);
    EXPECT_EQ(opened->Title, "Mag: 1e+40");
    EXPECT_EQ(LeftText(opened->ImageView), Left);
    EXPECT_TRUE(StoredImage(opened) == rendered) << "the stored image differs";
    EXPECT_TRUE(Surface(opened) == rendered) << "the window differs";
    EXPECT_TRUE(rendered == fileImage);
}

} // namespace
