#pragma once

// A test fixture that starts the program as its entry point does, short of the message loop:
// the application, its frame "Vortilux" and the first child (or the pictures it is started
// with). Commands go through the same
// routing as the menu; message boxes and help calls are recorded instead of shown. Every test
// starts from the settings of a fresh run (DefaultParams, ChildCounter), and at its end the
// fixture closes the frame and checks that no window, device context, bitmap, palette, timer or
// local memory block outlived it.

#include "platform/owl.h"
#include "platform/test_seams.h"
#include "platform/win_api.h"
#include "ui/my_app.h"
#include "ui/my_mdi_child.h"
#include "ui/my_mdi_frame.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

class UiTest : public ::testing::Test {
protected:
    struct MessageBoxCall {
        HWND Owner;
        std::string Text;
        std::string Caption;
        UINT Type;
    };
    struct HelpCall {
        HWND Window;
        std::string File;
        UINT Command;
        DWORD Data;
    };

    void SetUp() override;
    void TearDown() override;
    // The picture files the program is started with, as its command line gives them.
    virtual std::vector<std::string> StartPictures() const { return {}; }

    // The frame, or null once it has closed.
    TMyMDIFrame* Frame() const;
    // The open fractal children, in creation order.
    std::vector<TMyMDIChild*> Children() const;

    // Chooses a menu item: the command goes where the menu sends it, then the queue runs.
    void Command(UINT commandId);
    // "C&reate": the child it made, or null.
    TMyMDIChild* CreateChild();
    // Makes the window the active MDI child, as a click on it does.
    void Activate(TWindowsObject* window);
    // Asks the window to close as its close button does; true when it went.
    bool Close(TWindowsObject* window);
    void Minimize(TWindowsObject* window);
    // Runs the queue until nothing is pending.
    void ProcessPending();

    // The check mark of an item of the frame's menu.
    bool IsChecked(UINT commandId) const;
    // The items of "&Accuracy" that carry a check mark, in menu order.
    std::vector<UINT> CheckedAccuracyItems() const;

    // Every message box shown, answered with MessageBoxAnswer.
    std::vector<MessageBoxCall> MessageBoxes;
    int MessageBoxAnswer = IDOK;
    // Every call to the help viewer.
    std::vector<HelpCall> HelpCalls;

private:
    TObjectRef<TWindowsObject> FrameRef;
    TestSeams::LiveObjects Baseline;
};
