// Files dropped from another program: a window that accepts them hears WM_DROPFILES once the
// drop is over, for a drop on it or on a window inside it; a drag with no file, or over a
// window that does not accept files, is refused; DragQueryFile and DragFinish as the system's.

#include "tests/platform/window_test_support.h"

#include <string>
#include <vector>

namespace {

// A frame that writes down the files of every drop; it finishes each drop unless told to keep
// it for a test to look into.
class TDropFrame : public TProbeFrame {
public:
    bool Respond(TResponseRange range, UINT id, TMessage& msg) override {
        if (range != TResponseRange::Message || id != WM_DROPFILES) {
            return TProbeFrame::Respond(range, id, msg);
        }
        const auto drop = reinterpret_cast<HDROP>(msg.WParam);
        std::vector<std::string> files;
        for (UINT i = 0; i < DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0); ++i) {
            std::string file(DragQueryFile(drop, i, nullptr, 0), '\0');
            DragQueryFile(drop, i, file.data(), static_cast<UINT>(file.size() + 1));
            files.push_back(file);
        }
        Drops.push_back(files);
        if (KeepDrops) {
            Kept.push_back(drop);
        } else {
            DragFinish(drop);
        }
        return true;
    }

    std::vector<std::vector<std::string>> Drops;
    bool KeepDrops = false;
    std::vector<HDROP> Kept;
};

class DropTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Drops = TestSeams::CountLiveObjects().Drops;
        Frame = static_cast<TProbeFrame*>(TestApplication().MakeWindow(DropFrame = new TDropFrame));
        Pump();
        ASSERT_NE(Frame.Get(), nullptr);
    }
    void TearDown() override {
        WindowTest::TearDown();
        EXPECT_EQ(TestSeams::CountLiveObjects().Drops, Drops) << "drops outlived the test";
    }

    TDropFrame* DropFrame = nullptr;
    int Drops = 0;
};

const std::vector<std::string> TwoFiles = {"/tmp/one picture.png", "/home/me/two.png"};

TEST_F(DropTest, AWindowThatAcceptsFilesHearsThemOnceTheDropIsOver) {
    DragAcceptFiles(Frame->HWindow, TRUE);
    EXPECT_TRUE(TestSeams::DropInput(Frame->HWindow, 4, 4, TwoFiles));
    EXPECT_TRUE(DropFrame->Drops.empty()) << "heard inside the drop";
    Pump();
    ASSERT_EQ(DropFrame->Drops.size(), 1u);
    EXPECT_EQ(DropFrame->Drops[0], TwoFiles);
}

TEST_F(DropTest, ADropOnAWindowInsideItReachesTheWindowThatAcceptsFiles) {
    DragAcceptFiles(Frame->HWindow, TRUE);
    TProbeChild* child = AddChild();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(TestSeams::DropInput(child->HWindow, 10, 10, {TwoFiles[1]}));
    Pump();
    ASSERT_EQ(DropFrame->Drops.size(), 1u);
    EXPECT_EQ(DropFrame->Drops[0], std::vector<std::string>{TwoFiles[1]});
    EXPECT_TRUE(LogOf(WM_DROPFILES).empty()) << "the child heard it";
}

TEST_F(DropTest, WhatIsNotAFileOrNotAcceptedIsRefused) {
    // Before DragAcceptFiles, after it is withdrawn, and a drag with text alone.
    EXPECT_FALSE(TestSeams::DropInput(Frame->HWindow, 4, 4, TwoFiles));
    DragAcceptFiles(Frame->HWindow, TRUE);
    EXPECT_FALSE(TestSeams::DropInput(Frame->HWindow, 4, 4, {}, "some text"));
    DragAcceptFiles(Frame->HWindow, FALSE);
    EXPECT_FALSE(TestSeams::DropInput(Frame->HWindow, 4, 4, TwoFiles));
    Pump();
    EXPECT_TRUE(DropFrame->Drops.empty());
    // Accepted again, the frame takes files as before, and only the files of a mixed drag.
    DragAcceptFiles(Frame->HWindow, TRUE);
    EXPECT_TRUE(TestSeams::DropInput(Frame->HWindow, 4, 4, TwoFiles, "and text"));
    Pump();
    ASSERT_EQ(DropFrame->Drops.size(), 1u);
    EXPECT_EQ(DropFrame->Drops[0], TwoFiles);
}

TEST_F(DropTest, DragQueryFileCountsCopiesAndCuts) {
    DragAcceptFiles(Frame->HWindow, TRUE);
    DropFrame->KeepDrops = true;
    ASSERT_TRUE(TestSeams::DropInput(Frame->HWindow, 4, 4, TwoFiles));
    Pump();
    ASSERT_EQ(DropFrame->Kept.size(), 1u);
    const HDROP drop = DropFrame->Kept[0];
    EXPECT_EQ(TestSeams::CountLiveObjects().Drops, Drops + 1);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0), 2u);
    EXPECT_EQ(DragQueryFile(drop, 1, nullptr, 0), TwoFiles[1].size());
    char room[8];
    std::fill(std::begin(room), std::end(room), 'x');
    // The whole length comes back; what fits, with its terminator, is copied.
    EXPECT_EQ(DragQueryFile(drop, 0, room, 5), TwoFiles[0].size());
    EXPECT_EQ(std::string(room), "/tmp");
    EXPECT_EQ(room[5], 'x');
    EXPECT_EQ(DragQueryFile(drop, 2, room, sizeof room), 0u);
    EXPECT_EQ(DragQueryFile(nullptr, 0xFFFFFFFFu, nullptr, 0), 0u);
    DragFinish(drop);
    EXPECT_EQ(TestSeams::CountLiveObjects().Drops, Drops);
}

TEST_F(DropTest, ADropWhoseWindowWentBeforeItArrivedIsFreed) {
    DragAcceptFiles(Frame->HWindow, TRUE);
    ASSERT_TRUE(TestSeams::DropInput(Frame->HWindow, 4, 4, TwoFiles));
    EXPECT_EQ(TestSeams::CountLiveObjects().Drops, Drops + 1);
    Frame->Destroy();
    Pump();
    EXPECT_EQ(TestSeams::CountLiveObjects().Drops, Drops);
}

TEST_F(DropTest, NothingIsTakenWhileAHandlerWorks) {
    DragAcceptFiles(Frame->HWindow, TRUE);
    TProbeChild* child = AddChild();
    ASSERT_NE(child, nullptr);
    bool taken = true;
    child->Work = [&](TProbeChild& self) {
        taken = TestSeams::DropInput(self.HWindow, 4, 4, TwoFiles);
    };
    TestSeams::RouteMenuCommand(Frame.Get(), ChildCommand);
    Pump();
    EXPECT_FALSE(taken);
    EXPECT_TRUE(DropFrame->Drops.empty());
}

} // namespace
