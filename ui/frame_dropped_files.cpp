// Files dropped from a file manager on the frame or on a child: each picture opens in a new
// child, as Open Image opens it, and each other file is named in a message box.

#include "ui/my_mdi_frame.h"

#include <string>
#include <vector>

void TMyMDIFrame::WMDropFiles(TMessage& msg) {
    const auto drop = reinterpret_cast<HDROP>(msg.WParam);
    std::vector<std::string> files;
    const UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::string file(DragQueryFile(drop, i, nullptr, 0), '\0');
        DragQueryFile(drop, i, file.data(), static_cast<UINT>(file.size() + 1));
        files.push_back(file);
    }
    DragFinish(drop);
    OpenPictures(files);
}
