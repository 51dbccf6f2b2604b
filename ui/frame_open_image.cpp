// "Open Image...": a picture file into a new child that shows its image at once and holds its
// view, as if it had rendered it; the files given on the command line or dropped on the frame
// open the same way. A file that is not a sound picture of ours makes no child.

#include "platform/picture_file.h"
#include "ui/my_mdi_child.h"
#include "ui/my_mdi_frame.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const char* Caption = "Open Image";

void ReportOpenFailure(HWND owner, const std::string& file, const std::string& why) {
    const std::string text = "Cannot open " + file + ":\n" + why + ".";
    MessageBox(owner, text.c_str(), Caption, MB_ICONHAND | MB_OK);
}

// A bitmap of the picture's indices, or 0 when it cannot be had.
HBITMAP ImageBitmapOf(const Picture& picture) {
    const IndexImage& indices = picture.Indices;
    const HBITMAP image = CreateCompatibleBitmap(0, indices.Width, indices.Height);
    if (image) {
        SetBitmapBits(image, static_cast<DWORD>(indices.Pixels.size()), indices.Pixels.data());
    }
    return image;
}

// The child's client area the image's size, as far as the MDI client has room: the window
// grows by its borders and moves in when it would stand out.
void FitClientToImage(TMyMDIChild* child, HWND mdiClient) {
    RECT outer;
    RECT client;
    RECT room;
    GetWindowRect(child->HWindow, &outer);
    GetClientRect(child->HWindow, &client);
    GetClientRect(mdiClient, &room);
    const int width =
        std::min(child->ImageWidth + (outer.right - outer.left) - client.right, room.right);
    const int height =
        std::min(child->ImageHeight + (outer.bottom - outer.top) - client.bottom, room.bottom);
    const int x = std::clamp(outer.left, 0, std::max(0, room.right - width));
    const int y = std::clamp(outer.top, 0, std::max(0, room.bottom - height));
    MoveWindow(child->HWindow, x, y, width, height, TRUE);
}

} // namespace

void TMyMDIFrame::CMOpenImage(TMessage&) {
    char file[4096] = "";
    OPENFILENAME request{
        sizeof(OPENFILENAME), HWindow, "PNG pictures (*.png)\0*.png\0",       file,
        sizeof file,          Caption, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, "png"};
    if (!GetOpenFileName(&request)) {
        return;
    }
    OpenPicture(file);
}

bool TMyMDIFrame::OpenPicture(const std::string& file) {
    const PictureReading reading = ReadPictureFile(file);
    if (!reading.Read) {
        ReportOpenFailure(HWindow, file, reading.Error);
        return false;
    }
    const HBITMAP image = ImageBitmapOf(*reading.Read);
    if (!image) {
        ReportOpenFailure(HWindow, file, "the image is too large to hold");
        return false;
    }
    auto* child = new TMyMDIChild(this);
    child->ShowPicture(*reading.Read, image, file);
    // When the window cannot be made the platform says so and deletes the child, image and all.
    if (!GetApplication()->MakeWindow(child)) {
        return false;
    }
    // Activation took the rest of the settings into DefaultParams; the accuracy travels here.
    DefaultParams.Accuracy = child->Accuracy;
    DefaultParams.CalcAllPoints = child->CalcAllPoints;
    FitClientToImage(child, ClientWnd->HWindow);
    return true;
}

int TMyMDIFrame::OpenPictures(const std::vector<std::string>& files) {
    int opened = 0;
    for (const std::string& file : files) {
        opened += OpenPicture(file) ? 1 : 0;
    }
    return opened;
}

void TMyMDIFrame::OpenStartPictures() {
    if (StartPictures.empty()) {
        return;
    }
    if (OpenPictures(StartPictures) == 0) {
        CreateChild();
    }
}
