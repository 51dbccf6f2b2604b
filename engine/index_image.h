#pragma once

// A rendering held as palette indices, one byte per pixel, and the sink that draws into it.

#include "zeroed_allocator.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// How many times a rendering called PointColor, FillBlock, PlotPoint and PollStop.
struct RenderStats {
    int64_t Points = 0;
    int64_t Fills = 0;
    int64_t Plots = 0;
    int64_t Polls = 0;

    RenderStats& operator+=(const RenderStats& other) {
        Points += other.Points;
        Fills += other.Fills;
        Plots += other.Plots;
        Polls += other.Polls;
        return *this;
    }
    friend bool operator==(const RenderStats&, const RenderStats&) = default;
};

// An image's bytes, row by row, zero until drawn.
using IndexPixels = std::vector<uint8_t, ZeroedAllocator<uint8_t>>;

// Row by row from the top; every pixel a ColorIndex (0..128).
struct IndexImage {
    IndexImage(int16_t width, int16_t height)
        : Width(width), Height(height), Pixels(size_t(width) * size_t(height)) {}

    uint8_t* Row(int32_t y) { return Pixels.data() + size_t(y) * size_t(Width); }
    const uint8_t* Row(int32_t y) const { return Pixels.data() + size_t(y) * size_t(Width); }
    uint8_t At(int32_t x, int32_t y) const { return Row(y)[x]; }

    int16_t Width;
    int16_t Height;
    IndexPixels Pixels;
};

// Draws into an IndexImage and counts the calls; no key ever stops it.
class IndexImageSink {
public:
    explicit IndexImageSink(IndexImage& image) : Image(image) {}

    void PlotPoint(int16_t x, int16_t y, uint16_t colorIndex) {
        ++Stats.Plots;
        Image.Row(y)[x] = static_cast<uint8_t>(colorIndex);
    }
    void FillBlock(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t colorIndex) {
        ++Stats.Fills;
        if (right < left) {
            return;
        }
        for (int32_t y = top; y <= bottom; ++y) {
            uint8_t* row = Image.Row(y);
            std::fill(row + left, row + right + 1, static_cast<uint8_t>(colorIndex));
        }
    }
    bool PollStop() {
        ++Stats.Polls;
        return false;
    }
    void CountPointColors(int32_t count) { Stats.Points += count; }

    RenderStats Stats;

private:
    IndexImage& Image;
};
