// Pictures given to the program rather than chosen with Open Image: on its command line, where
// each file opens in a child of its own in place of the first child and a bad one is named in
// a message box while the others open; dropped from a file manager on the frame or on a child;
// and the title such a child carries until its next Calculate, and again after Back.

#include "resources/resource.h"
#include "tests/platform/picture_samples.h"
#include "tests/ui/child_driver.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The files every test here finds in place: two sound pictures of different views, a text
// file, and a name with no file behind it.
class GivenFiles {
public:
    GivenFiles() {
        char folder[] = "/tmp/vortilux-given-XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        Folder = folder;
        Picture second = SamplePicture();
        second.Settings.View.LeftX = -0.5;
        second.Settings.View.MaxIterations = 300;
        for (uint8_t& index : second.Indices.Pixels) {
            index = static_cast<uint8_t>(128 - index);
        }
        if (!WritePictureFile(Path("first.png"), SamplePicture()).empty() ||
            !WritePictureFile(Path("second.png"), second).empty()) {
            std::abort();
        }
        std::ofstream(Path("notes.png")) << "these are notes, not a picture\n";
    }
    ~GivenFiles() { std::filesystem::remove_all(Folder); }

    std::string Path(const std::string& name) const { return Folder + "/" + name; }

    std::string Folder;
};

const GivenFiles& Files() {
    static const GivenFiles files;
    return files;
}

std::vector<uint8_t> StoredIndices(const TMyMDIChild* child) {
    std::vector<uint8_t> indices(static_cast<std::size_t>(child->ImageWidth) * child->ImageHeight);
    GetBitmapBits(child->ImageBitmap, static_cast<LONG>(indices.size()), indices.data());
    return indices;
}

std::vector<uint8_t> FileIndices(const std::string& name) {
    const PictureReading reading = ReadPictureFile(Files().Path(name));
    if (!reading.Read) {
        return {};
    }
    const IndexPixels& pixels = reading.Read->Indices.Pixels;
    return {pixels.begin(), pixels.end()};
}

std::vector<std::string> TitlesOf(const std::vector<TMyMDIChild*>& children) {
    std::vector<std::string> titles;
    for (const TMyMDIChild* child : children) {
        titles.push_back(child->Title);
    }
    return titles;
}

// What a message box said about a file: "Cannot open PATH:\n...".
bool NamesFile(const std::string& text, const std::string& name) {
    return text.rfind("Cannot open " + Files().Path(name) + ":\n", 0) == 0;
}

struct StartCase {
    const char* Name;
    std::vector<std::string> Given;  // file names in the folder, in the command line's order
    std::vector<std::string> Titles; // of the children the program opens with
    std::vector<std::string> Named;  // the files the message boxes name, in order
};

const StartCase StartCases[] = {
    {"NoFile", {}, {"Mandelbrot #1"}, {}},
    {"TwoGoodFiles", {"first.png", "second.png"}, {"first.png", "second.png"}, {}},
    {"OneBadAmongGoodOnes",
     {"first.png", "notes.png", "second.png"},
     {"first.png", "second.png"},
     {"notes.png"}},
    {"AFileThatIsNotThere", {"second.png", "gone.png"}, {"second.png"}, {"gone.png"}},
    // Nothing could be opened: the program starts as it does with no file.
    {"OnlyBadFiles", {"notes.png", "gone.png"}, {"Mandelbrot #1"}, {"notes.png", "gone.png"}},
};

class StartTest : public ChildDriverTest, public ::testing::WithParamInterface<StartCase> {
protected:
    std::vector<std::string> StartPictures() const override {
        std::vector<std::string> paths;
        for (const std::string& name : GetParam().Given) {
            paths.push_back(Files().Path(name));
        }
        return paths;
    }
};

TEST_P(StartTest, EachFileOpensInAChildOfItsOwn) {
    const StartCase& c = GetParam();
    const std::vector<TMyMDIChild*> children = Children();
    EXPECT_EQ(TitlesOf(children), c.Titles);
    ASSERT_EQ(MessageBoxes.size(), c.Named.size());
    for (std::size_t i = 0; i < c.Named.size(); ++i) {
        EXPECT_TRUE(NamesFile(MessageBoxes[i].Text, c.Named[i])) << MessageBoxes[i].Text;
        EXPECT_EQ(MessageBoxes[i].Caption, "Open Image");
        // The box stands over the frame, which is there before it.
        EXPECT_EQ(MessageBoxes[i].Owner, Frame()->HWindow);
    }
    for (TMyMDIChild* child : children) {
        SCOPED_TRACE(child->Title);
        if (child->Title.rfind("Mandelbrot #", 0) == 0) {
            EXPECT_EQ(child->MemoryDC, nullptr);
            continue;
        }
        // Shown at once, as Open Image shows it.
        EXPECT_EQ(StoredIndices(child), FileIndices(child->Title));
        EXPECT_EQ(ClientRect(child).right, 12);
        EXPECT_EQ(ClientRect(child).bottom, 8);
    }
    if (c.Titles.size() == 2) {
        EXPECT_NE(children[0]->LeftX, children[1]->LeftX) << "each child holds its own view";
    }
}

INSTANTIATE_TEST_SUITE_P(CommandLine, StartTest, ::testing::ValuesIn(StartCases),
                         [](const auto& info) { return std::string(info.param.Name); });

class GivenPicturesTest : public ChildDriverTest {
protected:
    void SetUp() override {
        ChildDriverTest::SetUp();
        TestSeams::SetFileDialogHandler([this](HWND, bool, const std::string&, std::string& file) {
            file = Answer;
            return true;
        });
    }
    void TearDown() override {
        TestSeams::SetFileDialogHandler({});
        TestSeams::SetPeekHook({});
        ChildDriverTest::TearDown();
    }

    TMyMDIChild* OpenImage(const std::string& name) {
        Answer = Files().Path(name);
        const std::size_t before = Children().size();
        Command(CM_OPENIMAGE);
        return Children().size() > before ? Children().back() : nullptr;
    }

    std::string Answer;
};

TEST_F(GivenPicturesTest, AnOpenedPictureIsTitledWithItsFileUntilCalculate) {
    TMyMDIChild* opened = OpenImage("first.png");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Title, "first.png");
    EXPECT_FALSE(TestSeams::IsMenuItemEnabled(GetMenu(Frame()->HWindow), CM_BACK));

    // A zoom alone keeps the title: the image is still the file's.
    MoveTo(2, 1, opened);
    Press(2, 1, opened);
    MoveTo(9, 6, opened);
    Release(9, 6, opened);
    EXPECT_EQ(opened->Title, "first.png");
    Command(CM_CALCULATE);
    char title[40];
    std::snprintf(title, sizeof title, "Mag: %g", 1 / opened->YExtent);
    EXPECT_EQ(opened->Title, title);

    // Back shows the file's image again, and says so.
    Command(CM_BACK);
    EXPECT_EQ(opened->Title, "first.png");
    EXPECT_EQ(StoredIndices(opened), FileIndices("first.png"));
    Command(CM_FORWARD);
    EXPECT_EQ(opened->Title, title);
}

TEST_F(GivenPicturesTest, CalculateOfTheFilesViewTitlesItAsAnyCalculate) {
    TMyMDIChild* opened = OpenImage("second.png");
    ASSERT_NE(opened, nullptr);
    Command(CM_CALCULATE);
    char title[40];
    std::snprintf(title, sizeof title, "Mag: %g", 1 / opened->YExtent);
    EXPECT_EQ(opened->Title, title);
    // The same view drawn again takes the file's place in the history.
    EXPECT_FALSE(TestSeams::IsMenuItemEnabled(GetMenu(Frame()->HWindow), CM_BACK));
}

enum class Onto { Frame, Child };

struct DropCase {
    const char* Name;
    Onto Target;
    std::vector<std::string> Files; // names in the folder
    std::string Text;
    bool Taken;
    std::vector<std::string> Opened; // titles of the children the drop made
    std::vector<std::string> Named;  // files the message boxes name
};

const DropCase DropCases[] = {
    {"APictureOnTheFrame", Onto::Frame, {"first.png"}, "", true, {"first.png"}, {}},
    {"APictureOnAChild", Onto::Child, {"second.png"}, "", true, {"second.png"}, {}},
    {"TwoPictures",
     Onto::Frame,
     {"second.png", "first.png"},
     "",
     true,
     {"second.png", "first.png"},
     {}},
    {"AFileThatIsNoPicture", Onto::Child, {"notes.png"}, "", true, {}, {"notes.png"}},
    {"APictureAndAFileThatIsNoPicture",
     Onto::Frame,
     {"notes.png", "first.png"},
     "",
     true,
     {"first.png"},
     {"notes.png"}},
    // A drag that carries no file is refused at once: the pointer shows it cannot go there.
    {"TextAlone", Onto::Frame, {}, "-0.7463 0.1102", false, {}, {}},
    {"TextOverAChild", Onto::Child, {}, "first.png", false, {}, {}},
};

TEST_F(GivenPicturesTest, EachDropOpensItsPicturesAndNamesWhatItCannot) {
    for (const DropCase& c : DropCases) {
        SCOPED_TRACE(c.Name);
        MessageBoxes.clear();
        std::vector<std::string> paths;
        for (const std::string& name : c.Files) {
            paths.push_back(Files().Path(name));
        }
        const std::size_t before = Children().size();
        const HWND target = c.Target == Onto::Frame ? Frame()->HWindow : Child->HWindow;
        EXPECT_EQ(TestSeams::DropInput(target, 5, 5, paths, c.Text), c.Taken);
        ProcessPending();
        const std::vector<TMyMDIChild*> children = Children();
        ASSERT_GE(children.size(), before);
        const std::vector<TMyMDIChild*> made(children.begin() + static_cast<long>(before),
                                             children.end());
        EXPECT_EQ(TitlesOf(made), c.Opened);
        for (const TMyMDIChild* child : made) {
            EXPECT_EQ(StoredIndices(child), FileIndices(child->Title));
        }
        ASSERT_EQ(MessageBoxes.size(), c.Named.size());
        for (std::size_t i = 0; i < c.Named.size(); ++i) {
            EXPECT_TRUE(NamesFile(MessageBoxes[i].Text, c.Named[i])) << MessageBoxes[i].Text;
        }
        EXPECT_EQ(TestSeams::CountLiveObjects().Drops, 0) << "the drop was not finished";
        for (TMyMDIChild* child : made) {
            Close(child);
        }
    }
}

TEST_F(GivenPicturesTest, ADropWhileTheProgramIsBusyIsRefused) {
    // During a rendering: the drag is refused, as any input is held, and nothing is opened.
    SetClientSize(Child, 40, 30);
    bool tried = false;
    bool taken = true;
    TestSeams::SetPeekHook([&] {
        if (!tried) {
            tried = true;
            taken = TestSeams::DropInput(Frame()->HWindow, 5, 5, {Files().Path("first.png")});
        }
    });
    Command(CM_CALCULATE);
    TestSeams::SetPeekHook({});
    EXPECT_TRUE(tried);
    EXPECT_FALSE(taken);
    EXPECT_EQ(Children().size(), 1u);

    // Over a modal dialog's loop the frame takes nothing either.
    bool takenOverDialog = true;
    TestSeams::OnNextModalDialog([&](HWND dialog) {
        takenOverDialog = TestSeams::DropInput(Frame()->HWindow, 5, 5, {Files().Path("first.png")});
        TestSeams::ClickControl(dialog, IDCANCEL);
    });
    Command(CM_SETTYPE);
    TestSeams::OnNextModalDialog(nullptr);
    EXPECT_FALSE(takenOverDialog);
    ProcessPending();
    EXPECT_EQ(Children().size(), 1u);
    EXPECT_TRUE(MessageBoxes.empty());
}

} // namespace
