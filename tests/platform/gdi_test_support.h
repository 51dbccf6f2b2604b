#pragma once

// Shared pieces of the graphics tests: a fixture that fails a test which leaves objects
// alive, memory device contexts with a bitmap, and surfaces of mixed palette and RGB pixels.

#include "platform/drawing/device_contexts.h"
#include "platform/drawing/presenting.h"
#include "platform/drawing/window_surfaces.h"
#include "platform/test_seams.h"
#include "platform/win_api.h"

#include <gtest/gtest.h>
#include <vector>

inline bool operator==(const GdiCounts& a, const GdiCounts& b) {
    return a.DeviceContexts == b.DeviceContexts && a.Bitmaps == b.Bitmaps &&
           a.Brushes == b.Brushes && a.Palettes == b.Palettes && a.LocalBlocks == b.LocalBlocks;
}

inline std::ostream& operator<<(std::ostream& out, const GdiCounts& counts) {
    return out << "{DCs " << counts.DeviceContexts << ", bitmaps " << counts.Bitmaps << ", brushes "
               << counts.Brushes << ", palettes " << counts.Palettes << ", local blocks "
               << counts.LocalBlocks << "}";
}

class GdiTest : public ::testing::Test {
protected:
    void SetUp() override { Before = GdiLiveCounts(); }
    void TearDown() override {
        TestSeams::SetBitmapFailure(false);
        TestSeams::SetBitmapPixelLimit(0);
        TestSeams::SetLocalAllocFailure(false);
        EXPECT_EQ(GdiLiveCounts(), Before) << "the test left graphics objects alive";
    }

    GdiCounts Before;
};

// A memory DC with a bitmap of its own; both go at the end of the scope.
class MemoryImage {
public:
    MemoryImage(int width, int height)
        : DC(CreateCompatibleDC(0)), Bitmap(CreateCompatibleBitmap(DC, width, height)) {
        Replaced = SelectObject(DC, Bitmap);
    }
    ~MemoryImage() {
        SelectObject(DC, Replaced);
        DeleteObject(Bitmap);
        DeleteDC(DC);
    }
    MemoryImage(const MemoryImage&) = delete;
    MemoryImage& operator=(const MemoryImage&) = delete;

    COLORREF At(int x, int y) const { return TestSeams::BitmapDeviceValue(Bitmap, x, y); }

    HDC DC;
    HBITMAP Bitmap;
    HGDIOBJ Replaced = 0;
};

// Every other pixel a palette index, the rest RGB colours, all different from their neighbours.
inline COLORREF MixedValue(int x, int y) {
    if ((x + y) % 2 == 0) {
        return PALETTEINDEX(static_cast<WORD>((x * 7 + y * 3) % 16));
    }
    return RGB(static_cast<BYTE>(x * 19 + 3), static_cast<BYTE>(y * 23 + 5),
               static_cast<BYTE>(x * y + 7));
}

inline void DrawMixed(HDC dc, int width, int height) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            SetPixel(dc, x, y, MixedValue(x, y));
        }
    }
}

// A palette of 16 entries, every one PC_RESERVED unless told otherwise.
inline std::vector<PALETTEENTRY> TestEntries(uint8_t flags = PC_RESERVED) {
    std::vector<PALETTEENTRY> entries(16);
    for (int i = 0; i < 16; ++i) {
        entries[i] = {static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i * 8),
                      static_cast<uint8_t>(i * 5 + 1), flags};
    }
    return entries;
}

// The block a program hands to CreatePalette: the header and its entries in one piece.
class PaletteBlock {
public:
    explicit PaletteBlock(const std::vector<PALETTEENTRY>& entries)
        : Storage(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY)) {
        Get()->palVersion = 0x300;
        Get()->palNumEntries = static_cast<WORD>(entries.size());
        PALETTEENTRY* first = Get()->palPalEntry; // the entries run on past the declared one
        for (std::size_t i = 0; i < entries.size(); ++i) {
            first[i] = entries[i];
        }
    }
    LOGPALETTE* Get() { return reinterpret_cast<LOGPALETTE*>(Storage.data()); }

private:
    std::vector<unsigned char> Storage;
};

inline uint32_t ColorOf(const PALETTEENTRY& entry) {
    return (static_cast<uint32_t>(entry.peRed) << 16) |
           (static_cast<uint32_t>(entry.peGreen) << 8) | entry.peBlue;
}
