// Save Image As and Open Image, driven through the menu with the file dialogs answered: a
// saved child comes back in a new child with its view, formula, palette and every pixel, shown
// at once and rendering the same again; a failed save loses nothing; a bad file makes nothing.

#include "platform/atomic_file.h"
#include "resources/resource.h"
#include "tests/platform/picture_samples.h"
#include "tests/ui/child_driver.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Runs each test in its own temporary folder and answers the file dialogs from a queue. A test
// fills Answers, sends a menu command, then looks at Dialogs, MessageBoxes and the folder.
class PictureFileTest : public ChildDriverTest {
protected:
    void SetUp() override {
        ChildDriverTest::SetUp();
        // A writable array, because mkdtemp replaces the six X's in place with the name it made.
        char folder[] = "/tmp/vortilux-picture-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        Folder = folder;
        // The file argument comes in as the name the dialog would start with and goes out as the
        // answer. The call is therefore recorded before the answer overwrites it, and a cancelled
        // dialog is recorded too.
        TestSeams::SetFileDialogHandler(
            [this](HWND, bool save, const std::string& title, std::string& file) {
                Dialogs.push_back({save, title, file});
                if (Answers.empty()) {
                    return false;
                }
                file = Answers.front();
                Answers.erase(Answers.begin());
                return true;
            });
    }
    void TearDown() override {
        // The hooks can refer to this fixture or to a test's locals, so they are cleared before
        // either can be used again. The pixel limit goes back to 0, which means no test limit.
        TestSeams::SetPeekHook({});
        TestSeams::SetFileDialogHandler({});
        TestSeams::SetBitmapPixelLimit(0);
        std::filesystem::remove_all(Folder);
        ChildDriverTest::TearDown();
    }

    std::string In(const char* name) const { return Folder + "/" + name; }

    // The active child's image saved as the file, the dialog answered with it.
    void SaveAs(const std::string& file) {
        Answers = {file};
        Command(CM_SAVEIMAGE);
    }
    // The file opened from the frame; the new child, or null when none was made.
    TMyMDIChild* Open(const std::string& file) {
        // A failed open is recognised by the child count not growing, and a new child is expected
        // at the end of the list.
        const std::size_t before = Children().size();
        Answers = {file};
        Command(CM_OPENIMAGE);
        return Children().size() > before ? Children().back() : nullptr;
    }

    // Reads the colours as presented on the window's surface, row by row. Tests use it beside
    // StoredImage, so that both what is kept and what is seen are compared.
    static std::vector<uint32_t> Shown(const TMyMDIChild* child, int width, int height) {
        std::vector<uint32_t> colors;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                colors.push_back(TestSeams::SurfacePresentedColor(child->HWindow, x, y));
            }
        }
        return colors;
    }
    // Stricter than ==, which takes 0.0 and -0.0 as equal: a view that went through a file must
    // come back to the last bit.
    static bool SameBits(double a, double b) {
        return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
    }

    struct DialogCall {
        bool Save;
        std::string Title;
        std::string Start;
    };
    std::vector<DialogCall> Dialogs;
    std::vector<std::string> Answers; // one for each dialog, in turn; none left: Cancel
    std::string Folder;
};

// One picture to save and reopen. Shown and Rotation are expected of the saver before the save and
// of the opened child after it.
struct RoundTrip {
    const char* Name;
    std::function<void(TMyMDIChild&)> Settings; // before Calculate
    UINT Accuracy;
    UINT Scheme; // 0: the start gradient
    int Ticks;   // cycling steps after the scheme
    PaletteChoice Shown;
    int16_t Rotation;
};

// The tick counts also test the wrap of the rotation: 3 and 7 ticks give 3 and 7, but 130 ticks
// must leave 1.
const RoundTrip RoundTrips[] = {
    {"StartGradient", [](TMyMDIChild&) {}, CM_ACCURACY1, 0, 0, PaletteChoice::Start, 0},
    {"RedCycled", [](TMyMDIChild&) {}, CM_ACCURACY2, CM_RED, 3, PaletteChoice::Red, 3},
    {"Blue", [](TMyMDIChild&) {}, CM_ACCURACY1, CM_BLUE, 0, PaletteChoice::Blue, 0},
    {"RedAndBlueOnceRound", [](TMyMDIChild&) {}, CM_ACCURACY1, CM_REDBLUE, 130,
     PaletteChoice::RedAndBlue, 1},
    {"StripesCycled", [](TMyMDIChild&) {}, CM_ACCURACY4, CM_STRIPES, 7, PaletteChoice::Stripes, 7},
    {"FunctionType",
     [](TMyMDIChild& c) {
         c.FractalType = 2;
         c.FunctionIndex = 4;
         c.MaxIterations = 60;
         c.LeftX = -3.5;
         c.TopY = 2.5;
         c.YExtent = 5;
     },
     CM_ACCURACY3, CM_STRIPES, 0, PaletteChoice::Stripes, 0},
    {"ZoomedTo17Digits",
     [](TMyMDIChild& c) {
         // A double can need 17 significant digits to be written exactly, so a file that kept
         // fewer could bring back a neighbouring value and fail SameBits.
         c.LeftX = -0.74630037264195372;
         c.TopY = 0.11019994287162191;
         c.YExtent = 0.0012345678901234567;
         c.MaxIterations = 400;
     },
     CM_CALCALLPOINTS, CM_BLUE, 2, PaletteChoice::Blue, 2},
};

// Each case renders, recolours, saves and opens, then compares settings, palette and pixels. It
// ends by rendering the opened child again, which shows that the restored settings really produce
// the stored picture.
TEST_F(PictureFileTest, SaveThenOpenBringsBackTheViewPaletteAndEveryPixel) {
    for (const RoundTrip& c : RoundTrips) {
        SCOPED_TRACE(c.Name);
        TMyMDIChild* saver = CreateChild();
        ASSERT_NE(saver, nullptr);
        // The size is set before Calculate because the image is rendered to fit the client area,
        // and the opened child is later expected to be 48 by 36 as well.
        SetClientSize(saver, 48, 36);
        c.Settings(*saver);
        Command(c.Accuracy);
        Command(CM_CALCULATE);
        if (c.Scheme) {
            Command(c.Scheme);
        }
        // The timer message is handed straight to the child, so the number of cycling steps is
        // exactly Ticks and does not depend on elapsed time.
        TMessage tick{saver->HWindow, WM_TIMER, 2, 0, 0};
        for (int i = 0; i < c.Ticks; ++i) {
            saver->WMTimer(tick);
        }
        ProcessPending();
        // Checking the saver first separates a wrong colour scheme or cycling step from a fault in
        // saving or opening.
        EXPECT_EQ(saver->ShownPalette, c.Shown);
        EXPECT_EQ(saver->PaletteRotation, c.Rotation);

        const std::string file = In((std::string(c.Name) + ".png").c_str());
        SaveAs(file);
        ASSERT_TRUE(MessageBoxes.empty()) << MessageBoxes.front().Text;
        ASSERT_TRUE(std::filesystem::exists(file));
        TMyMDIChild* opened = Open(file);
        ASSERT_NE(opened, nullptr);
        ASSERT_TRUE(MessageBoxes.empty()) << MessageBoxes.front().Text;

        EXPECT_EQ(opened->FractalType, saver->FractalType);
        EXPECT_EQ(opened->FunctionIndex, saver->FunctionIndex);
        EXPECT_EQ(opened->MaxIterations, saver->MaxIterations);
        EXPECT_EQ(opened->CalcAllPoints, saver->CalcAllPoints);
        EXPECT_EQ(opened->Accuracy, saver->Accuracy);
        // The opened child's settings are compared with the saver's ImageView, the view belonging
        // to the image, and not with the saver's own LeftX, TopY and YExtent fields.
        EXPECT_TRUE(SameBits(opened->LeftX, saver->ImageView.LeftX));
        EXPECT_TRUE(SameBits(opened->TopY, saver->ImageView.TopY));
        EXPECT_TRUE(SameBits(opened->YExtent, saver->ImageView.YExtent));
        EXPECT_TRUE(SameBits(opened->ImageView.PixelsPerUnit, saver->ImageView.PixelsPerUnit));
        EXPECT_EQ(opened->ShownPalette, c.Shown);
        EXPECT_EQ(opened->PaletteRotation, c.Rotation);
        // The choice and rotation could match while the colours differ, so the palette entries are
        // compared byte by byte too.
        EXPECT_EQ(std::memcmp(opened->PaletteBlock->palPalEntry, saver->PaletteBlock->palPalEntry,
                              FractalPaletteSize * sizeof(PALETTEENTRY)),
                  0);
        // The settings travel into DefaultParams as they do for a new view.
        EXPECT_TRUE(SameBits(DefaultParams.LeftX, saver->ImageView.LeftX));
        EXPECT_EQ(DefaultParams.FractalType, saver->FractalType);
        EXPECT_EQ(DefaultParams.CalcAllPoints, saver->CalcAllPoints);

        // Shown at once, without a rendering, in a client area of the image's size.
        ASSERT_EQ(ClientRect(opened).right, 48);
        ASSERT_EQ(ClientRect(opened).bottom, 36);
        EXPECT_EQ(StoredImage(opened), StoredImage(saver));
        EXPECT_EQ(Shown(opened, 48, 36), Shown(saver, 48, 36));

        // Calculate at the same size gives back exactly the file's pixels.
        const std::vector<COLORREF> fromFile = StoredImage(opened);
        Command(CM_CALCULATE);
        EXPECT_EQ(StoredImage(opened), fromFile);
        EXPECT_EQ(Surface(opened), fromFile);
        Close(opened);
        Close(saver);
    }
}

// The accuracy travels with the file, into the child and into the default of new children,
// whatever level was chosen since.
TEST_F(PictureFileTest, OpenImageRestoresTheFilesAccuracyOverTheOneChosenSince) {
    // The file is saved at level 4, then the same child is rendered at level 1. That moves the
    // default to 1, so finding 4 after the open can come only from the file.
    SetClientSize(Child, 96, 72);
    // Near the boundary, where sampling the edges more coarsely misses detail.
    Child->LeftX = -0.7463;
    Child->TopY = 0.1102;
    Child->YExtent = 0.005;
    Child->MaxIterations = 500;
    Command(CM_ACCURACY4);
    Command(CM_CALCULATE);
    SaveAs(In("four.png"));
    ASSERT_TRUE(MessageBoxes.empty()) << MessageBoxes.front().Text;
    const std::vector<COLORREF> atFour = StoredImage(Child);
    Command(CM_ACCURACY1);
    Command(CM_CALCULATE);
    // If both levels gave the same pixels, the last comparison would pass whichever level the
    // opened child used.
    ASSERT_TRUE(StoredImage(Child) != atFour) << "the view looks the same at both levels";
    ASSERT_EQ(DefaultParams.Accuracy, 1);

    TMyMDIChild* opened = Open(In("four.png"));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Accuracy, 4);
    EXPECT_EQ(opened->CalcAllPoints, 0);
    EXPECT_EQ(DefaultParams.Accuracy, 4);
    // The menu's check mark must follow the restored level as well, with no second item left
    // checked.
    EXPECT_EQ(CheckedAccuracyItems(), std::vector<UINT>{CM_ACCURACY4});
    Command(CM_CALCULATE);
    EXPECT_TRUE(StoredImage(opened) == atFour) << "not the file's pixels";
}

// An opened child gets the picture's size where the room has it: a picture wider than the MDI
// client is high is not cut to that height.
TEST_F(PictureFileTest, AnOpenedChildIsThePicturesSizeInARoomWiderThanHigh) {
    RECT room;
    GetClientRect(Frame()->ClientWnd->HWindow, &room);
    // The frame is resized by the difference between the wanted and the present client size, so
    // its borders and menu need not be known. The assertions below confirm that the room became
    // 700 by 300.
    TestSeams::ResizeWindowBy(Frame()->HWindow, 700 - room.right, 300 - room.bottom);
    ProcessPending();
    GetClientRect(Frame()->ClientWnd->HWindow, &room);
    ASSERT_EQ(room.right, 700);
    ASSERT_EQ(room.bottom, 300);
    Picture wide = SamplePicture();
    // At 500 by 200 the picture fits the room, but its width exceeds the room's height of 300, so
    // a width limited by the height would come out too small.
    wide.Indices = IndexImage(500, 200);
    ASSERT_EQ(WritePictureFile(In("wide.png"), wide), "");
    TMyMDIChild* opened = Open(In("wide.png"));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(ClientRect(opened).right, 500);
    EXPECT_EQ(ClientRect(opened).bottom, 200);
}

// The saved Command names the file as a shell reads it back, whatever the name holds.
TEST_F(PictureFileTest, TheSavedCommandGivesTheFilesNameBackThroughTheShell) {
    SetClientSize(Child, 30, 20);
    Command(CM_CALCULATE);
    // The name holds a space, both kinds of quote and a variable reference, each of which a shell
    // would split or change if the command did not quote it.
    const std::string name = "it's a \"view\" $HOME.png";
    SaveAs(In(name.c_str()));
    ASSERT_TRUE(MessageBoxes.empty()) << MessageBoxes.front().Text;
    const PictureReading saved = ReadPictureFile(In(name.c_str()));
    ASSERT_TRUE(saved.Read) << saved.Error;
    // The shell splits the command into words and prints the one after -o.
    const std::string script = In("words.sh");
    // Set turns the saved command into positional parameters without running it, and the loop
    // shifts through them until it prints the word after -o. It needs two words left, since -o has
    // to be followed by one. The stream is a temporary, so the script is flushed and closed before
    // the shell starts.
    std::ofstream(script) << "set -- " << saved.Read->Command << "\n"
                          << "while [ $# -gt 1 ]; do\n"
                          << "  if [ \"$1\" = -o ]; then printf '%s' \"$2\"; fi\n"
                          << "  shift\n"
                          << "done\n";
    FILE* shell = popen(("/bin/sh '" + script + "'").c_str(), "r");
    ASSERT_NE(shell, nullptr);
    std::string words;
    char buffer[256];
    // Reads to the end of the output before pclose, so the shell can finish writing and its exit
    // status is meaningful.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, shell)) > 0;) {
        words.append(buffer, n);
    }
    EXPECT_EQ(pclose(shell), 0);
    // The expected word is the bare name, without the folder the picture was saved in.
    EXPECT_EQ(words, name) << saved.Read->Command;
}

TEST_F(PictureFileTest, AMouseZoomOnAnOpenedChildSetsTheViewTheSaverWould) {
    SetClientSize(Child, 64, 40);
    Command(CM_CALCULATE);
    SaveAs(In("zoom.png"));
    TMyMDIChild* opened = Open(In("zoom.png"));
    ASSERT_NE(opened, nullptr);
    // The same drag, from (11, 7) to (37, 29), is made on both children. Each is activated first,
    // so the mouse acts on the child meant for it.
    for (TMyMDIChild* child : {opened, Child}) {
        Activate(child);
        MoveTo(11, 7, child);
        Press(11, 7, child);
        MoveTo(37, 29, child);
        Release(37, 29, child);
    }
    EXPECT_TRUE(SameBits(opened->LeftX, Child->LeftX));
    EXPECT_TRUE(SameBits(opened->TopY, Child->TopY));
    EXPECT_TRUE(SameBits(opened->YExtent, Child->YExtent));
    // Two views that had not moved would also be equal, so this makes sure that the drag did zoom
    // away from the starting extent of 2.5.
    EXPECT_NE(Child->YExtent, 2.5);
}

TEST_F(PictureFileTest, TheSaveDialogStartsFromTheViewsNameAndCancelWritesNothing) {
    SetClientSize(Child, 30, 20);
    Command(CM_CALCULATE);
    // With no answer queued the dialog handler reports Cancel.
    Answers.clear();
    Command(CM_SAVEIMAGE);
    ASSERT_EQ(Dialogs.size(), 1u);
    EXPECT_TRUE(Dialogs[0].Save);
    EXPECT_EQ(Dialogs[0].Title, "Save Image As");
    // The name is built from the view: left -2.1, top 1.25, and a magnification of 0.4, which is 1
    // / 2.5 for the starting extent of 2.5.
    EXPECT_EQ(Dialogs[0].Start, "mandel_x-2.1_y1.25_mag0.4.png");
    EXPECT_TRUE(MessageBoxes.empty());
    EXPECT_TRUE(std::filesystem::is_empty(Folder));
}

// The check for an image comes before the dialog, so the user is not asked for a name that could
// not be used.
TEST_F(PictureFileTest, AChildWithNoImageSaysSoAndAsksForNoFile) {
    Command(CM_SAVEIMAGE);
    EXPECT_TRUE(Dialogs.empty());
    ASSERT_EQ(MessageBoxes.size(), 1u);
    EXPECT_NE(MessageBoxes[0].Text.find("There is no image to save"), std::string::npos);
}

// A rendering stopped by a key leaves an image that is not the view's: it cannot be saved. A
// whole rendering and an opened picture can.
TEST_F(PictureFileTest, AStoppedImageIsRefusedAndAWholeOrOpenedOneSaved) {
    SetClientSize(Child, 60, 40);
    int64_t polls = 0;
    const HWND window = Child->HWindow;
    TestSeams::SetPeekHook([&polls, window] {
        // Testing for exactly the third poll posts one key, however many polls follow, and posts
        // it after the rendering has begun.
        if (++polls == 3) {
            TestSeams::PostKeyMessage(window, WM_KEYDOWN, 'A');
        }
    });
    TestSeams::RouteMenuCommand(Frame(), CM_CALCULATE);
    // Cleared before the pending messages are processed, since the hook has done its work and
    // holds a reference to the local counter.
    TestSeams::SetPeekHook({});
    ProcessPending();
    // Without this a rendering that ran to its end would make the refusal below look like a wrong
    // one.
    ASSERT_EQ(Child->StopRequested, 1);
    SaveAs(In("stopped.png"));
    ASSERT_EQ(MessageBoxes.size(), 1u);
    EXPECT_EQ(MessageBoxes[0].Caption, "Save Image As");
    EXPECT_NE(MessageBoxes[0].Text.find("The image is not complete"), std::string::npos)
        << MessageBoxes[0].Text;
    EXPECT_TRUE(Dialogs.empty()) << "a file was asked for";
    EXPECT_TRUE(std::filesystem::is_empty(Folder));

    MessageBoxes.clear();
    Command(CM_CALCULATE);
    ASSERT_EQ(Child->StopRequested, 0);
    SaveAs(In("whole.png"));
    EXPECT_TRUE(MessageBoxes.empty()) << MessageBoxes.front().Text;
    TMyMDIChild* opened = Open(In("whole.png"));
    ASSERT_NE(opened, nullptr);
    // Saves the opened child without calculating first: an image that came from a file counts as
    // complete, and its indices must survive the second save unchanged.
    SaveAs(In("again.png"));
    EXPECT_TRUE(MessageBoxes.empty()) << MessageBoxes.front().Text;
    const PictureReading again = ReadPictureFile(In("again.png"));
    ASSERT_TRUE(again.Read) << again.Error;
    EXPECT_EQ(again.Read->Indices.Pixels, ReadPictureFile(In("whole.png")).Read->Indices.Pixels);
}

TEST_F(PictureFileTest, AFailedWriteNamesTheFileAndLeavesNoFileAndTheChildAsItWas) {
    SetClientSize(Child, 30, 20);
    Command(CM_CALCULATE);
    Command(CM_RED);
    // Both the stored image and the presented colours are taken before the save, so that a change
    // made on the failing path would show.
    const std::vector<COLORREF> image = StoredImage(Child);
    const std::vector<uint32_t> shown = Shown(Child, 30, 20);
    // The parent folder does not exist, so the file cannot be created there.
    const std::string file = In("missing-folder/a.png");
    SaveAs(file);
    // The dialog comes back with the name that failed, to try again; here it is cancelled.
    ASSERT_EQ(Dialogs.size(), 2u);
    EXPECT_TRUE(Dialogs[1].Save);
    EXPECT_EQ(Dialogs[1].Start, file);
    ASSERT_EQ(MessageBoxes.size(), 1u);
    EXPECT_EQ(MessageBoxes[0].Caption, "Save Image As");
    EXPECT_NE(MessageBoxes[0].Text.find("Cannot save " + file + ":\n"), std::string::npos);
    // The message must be longer than its fixed parts, meaning that some reason stands between the
    // line break and the full stop. The wording belongs to the system and is not compared here.
    EXPECT_GT(MessageBoxes[0].Text.size(), ("Cannot save " + file + ":\n.").size());
    EXPECT_TRUE(std::filesystem::is_empty(Folder));
    EXPECT_EQ(StoredImage(Child), image);
    EXPECT_EQ(Shown(Child, 30, 20), shown);
    EXPECT_EQ(Child->ShownPalette, PaletteChoice::Red);
}

// A write that fails at any step, the disk full: the message names the file and gives the
// system's reason, and the old file stays byte for byte with nothing beside it.
TEST_F(PictureFileTest, AWriteFailingAtAnyStepSaysWhyAndKeepsTheOldFile) {
    SetClientSize(Child, 30, 20);
    Command(CM_CALCULATE);
    const std::string file = In("a.png");
    const std::string full = std::error_code(ENOSPC, std::generic_category()).message();
    // Round n makes the nth file call fail. The loop needs no count of the calls: it ends with the
    // first round in which the save finishes before reaching call n.
    for (int64_t n = 1;; ++n) {
        SCOPED_TRACE("call " + std::to_string(n));
        // Each round starts from the same old file, 15 bytes long, so what is found afterwards
        // belongs to that round alone.
        std::ofstream(file, std::ios::binary) << "the old picture";
        MessageBoxes.clear();
        bool reached = false;
        AtomicFileSeams::SetCallHook([&reached, n](AtomicFileSeams::Call, int64_t number) {
            reached = reached || number == n;
            // Returning 0 lets a call go ahead, while an error number makes it fail with that
            // error.
            return number == n ? ENOSPC : 0;
        });
        SaveAs(file);
        AtomicFileSeams::SetCallHook({});
        // One entry means that the target is there and no temporary file was left beside it, both
        // after a failure and after the final success.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder), {}), 1);
        if (!reached) {
            EXPECT_TRUE(MessageBoxes.empty());
            // The old text has 15 bytes, so a size above 100 shows that the last round replaced
            // it.
            EXPECT_GT(std::filesystem::file_size(file), 100u) << "no picture was written";
            // In the last round n is one more than the calls made, so this asks that at least five
            // different calls were made to fail. It guards against a hook that is hardly reached.
            EXPECT_GT(n, 5);
            break;
        }
        ASSERT_EQ(MessageBoxes.size(), 1u);
        EXPECT_EQ(MessageBoxes[0].Text, "Cannot save " + file + ":\n" + full + ".");
        std::ifstream kept(file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the old picture");
    }
}

// The dialog that comes back after a failed write takes a name that works: the picture is saved
// there, as it would have been the first time.
TEST_F(PictureFileTest, AFailedWriteBringsTheDialogBackAndTheNextNameSaves) {
    SetClientSize(Child, 30, 20);
    Command(CM_CALCULATE);
    const std::string bad = In("missing-folder/a.png");
    const std::string good = In("a.png");
    // Two answers are queued for one menu command, because the retry happens inside that command.
    // SaveAs would queue one.
    Answers = {bad, good};
    Command(CM_SAVEIMAGE);
    ASSERT_EQ(Dialogs.size(), 2u);
    EXPECT_EQ(Dialogs[1].Start, bad);
    ASSERT_EQ(MessageBoxes.size(), 1u);
    EXPECT_NE(MessageBoxes[0].Text.find("Cannot save " + bad), std::string::npos);
    const PictureReading reading = ReadPictureFile(good);
    ASSERT_NE(reading.Read, nullptr) << reading.Error;
    EXPECT_EQ(reading.Read->Indices.Width, 30);
    // The child still has its whole image after the failed try, 30 times 20 or 600 pixels, as many
    // as the file holds.
    EXPECT_EQ(StoredImage(Child).size(), reading.Read->Indices.Pixels.size());
}

TEST_F(PictureFileTest, EachKindOfBadFileGivesItsMessageAndMakesNothing) {
    std::vector<BadPictureFile> files = BadPictureFiles();
    // Its empty bytes mean that no file is written below, so this case fails on opening the file
    // and not on its contents.
    files.push_back({"NoSuchFile", {}, "No such file"});
    for (const BadPictureFile& bad : files) {
        SCOPED_TRACE(bad.Name);
        const std::string file = In((bad.Name + ".png").c_str());
        if (!bad.Bytes.empty()) {
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(bad.Bytes.data()),
                       static_cast<std::streamsize>(bad.Bytes.size()));
        }
        MessageBoxes.clear();
        // Counted before and after each attempt, so a window, bitmap or palette made on the way to
        // the failure and not released is noticed.
        const TestSeams::LiveObjects before = TestSeams::CountLiveObjects();
        const FractalParams defaults = DefaultParams;
        EXPECT_EQ(Open(file), nullptr);
        ASSERT_EQ(MessageBoxes.size(), 1u);
        EXPECT_EQ(MessageBoxes[0].Caption, "Open Image");
        // Searching backwards from position 0 can match at the start alone, so this tests that the
        // message begins with the file's name.
        EXPECT_EQ(MessageBoxes[0].Text.rfind("Cannot open " + file + ":\n", 0), 0u)
            << MessageBoxes[0].Text;
        EXPECT_NE(MessageBoxes[0].Text.find(bad.Reason), std::string::npos) << MessageBoxes[0].Text;
        const TestSeams::LiveObjects after = TestSeams::CountLiveObjects();
        EXPECT_EQ(after.Windows, before.Windows);
        EXPECT_EQ(after.Bitmaps, before.Bitmaps);
        EXPECT_EQ(after.Palettes, before.Palettes);
        // A failed open must not use up a child number or change the defaults for new children.
        EXPECT_EQ(ChildCounter, 1);
        EXPECT_TRUE(SameBits(DefaultParams.LeftX, defaults.LeftX));
        EXPECT_EQ(DefaultParams.MaxIterations, defaults.MaxIterations);
    }
}

TEST_F(PictureFileTest, AnImageTooLargeToHoldMakesNoChild) {
    const std::string file = In("sample.png");
    ASSERT_EQ(WritePictureFile(file, SamplePicture()), "");
    TestSeams::SetBitmapPixelLimit(50); // the sample has 96 pixels
    EXPECT_EQ(Open(file), nullptr);
    ASSERT_EQ(MessageBoxes.size(), 1u);
    EXPECT_NE(MessageBoxes[0].Text.find("too large to hold"), std::string::npos);
    EXPECT_EQ(ChildCounter, 1);

    // The same file opens once the limit is lifted, which shows that the refusal came from the
    // size and that the failed attempt left nothing behind to stop a second one.
    TestSeams::SetBitmapPixelLimit(0);
    TMyMDIChild* opened = Open(file);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->ImageWidth, 12);
    EXPECT_EQ(opened->PaletteRotation, 5);
}

} // namespace
