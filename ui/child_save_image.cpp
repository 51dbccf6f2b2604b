// "Save Image As...": the stored image, as it is shown, into a picture file that brings its
// view back when opened.

#include "engine/iterate.h"
#include "engine/render_command_words.h"
#include "platform/picture_file.h"
#include "ui/my_mdi_child.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* Caption = "Save Image As";

// The last part of a path.
std::string FileName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

void TMyMDIChild::CMSaveImageAs(TMessage&) {
    Picture picture;
    if (const std::string why = StoredPicture(picture); !why.empty()) {
        MessageBox(HWindow, why.c_str(), Caption, MB_ICONINFORMATION | MB_OK);
        return;
    }

    // The name says what the picture shows, so that a folder of them reads as a list of views.
    char file[4096];
    std::snprintf(file, sizeof file, "%s_x%.6g_y%.6g_mag%.6g.png",
                  FractalTypeNames[picture.Settings.View.FractalType], ImageView.LeftX,
                  ImageView.TopY, 1 / ImageView.YExtent);
    // A write that fails brings the dialog back with the name that failed, to try again.
    for (;;) {
        OPENFILENAME request{
            sizeof(OPENFILENAME), HWindow, "PNG pictures (*.png)\0*.png\0",         file,
            sizeof file,          Caption, OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, "png"};
        if (!GetSaveFileName(&request)) {
            return;
        }
        picture.Command = RenderCommandWords(picture.Settings, {ImageWidth, ImageHeight}) + " -o " +
                          ShellQuoted(FileName(file));
        const std::string why = WritePictureFile(file, picture);
        if (why.empty()) {
            return;
        }
        const std::string text = "Cannot save " + std::string(file) + ":\n" + why + ".";
        MessageBox(HWindow, text.c_str(), Caption, MB_ICONHAND | MB_OK);
    }
}
