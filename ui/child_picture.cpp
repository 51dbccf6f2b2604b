// A child's image as a picture file holds it: the stored image's indices, the colours the
// palette shows them in and the settings they were rendered with; and an opened picture taken
// into a new child, which then shows it as if it had rendered it.

#include "platform/picture_file.h"
#include "ui/my_mdi_child.h"

#include <algorithm>

std::string TMyMDIChild::StoredPicture(Picture& picture) const {
    if (!MemoryDC || ImageWidth <= 0 || ImageHeight <= 0) {
        return "There is no image to save.\nChoose Calculate to render one first.";
    }
    // A stopped rendering's provisional fills cover the client as a whole image would.
    if (!ImageComplete) {
        return "The image is not complete: its rendering was stopped.\nChoose Calculate to "
               "render it whole first.";
    }
    picture.Indices = IndexImage(ImageWidth, ImageHeight);
    const auto bytes = static_cast<LONG>(picture.Indices.Pixels.size());
    if (GetBitmapBits(ImageBitmap, bytes, picture.Indices.Pixels.data()) != bytes) {
        return "The image cannot be read back as palette colours.";
    }
    if (HasPalette()) {
        std::copy_n(PaletteBlock->palPalEntry, FractalPaletteSize, picture.Colors.begin());
    } else {
        FillInitialGradient(FractalPalette(picture.Colors));
    }
    PictureSettings& s = picture.Settings;
    s.View = ImageView;
    s.Palette = ShownPalette;
    s.Rotate = PaletteRotation;
    picture.Software = "Vortilux";
    return {};
}

void TMyMDIChild::ShowPicture(const Picture& picture, HBITMAP image, const std::string& file) {
    const PictureSettings& s = picture.Settings;
    // A file that samples every point keeps no level: the child keeps the one it started with.
    const int16_t accuracy = s.View.CalcAllPoints ? Accuracy : s.View.Accuracy;
    static_cast<FractalParams&>(*this) = s.View;
    Accuracy = accuracy;
    Magnification = 1 / YExtent;

    ImageWidth = picture.Indices.Width;
    ImageHeight = picture.Indices.Height;
    PixelsPerUnit = PixelsPerUnitFor(ImageHeight, YExtent);
    ImageView = ImageViewOf(s.View, PixelsPerUnit, ImageHeight);

    // Until the next Calculate the title says where the image came from.
    const std::size_t slash = file.rfind('/');
    Title = slash == std::string::npos ? file : file.substr(slash + 1);

    ShownPalette = s.Palette;
    PaletteRotation = static_cast<int16_t>(s.Rotate % FractalPaletteSize);
    if (HasPalette()) {
        for (int i = 0; i < FractalPaletteSize; ++i) {
            PaletteBlock->palPalEntry[i] = picture.Colors[size_t(i)];
            PaletteBlock->palPalEntry[i].peFlags = PC_RESERVED;
        }
        AnimatePalette(PaletteHandle, 0, PaletteBlock->palNumEntries, PaletteBlock->palPalEntry);
    }

    ImageBitmap = image;
    ImageComplete = true;
    MemoryDC = CreateCompatibleDC(0);
    SelectObject(MemoryDC, ImageBitmap);
    if (HasPalette()) {
        SelectPalette(MemoryDC, PaletteHandle, FALSE);
        RealizePalette(MemoryDC);
    }
    // The history starts from the picture, with the settings the child holds now.
    History.Record(ImageViewOf(*this, PixelsPerUnit, ImageHeight), Title, ImageWidth, ImageHeight,
                   0);
}
