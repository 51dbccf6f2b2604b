#pragma once

// The views a child has shown, oldest first, for Back and Forward: each with its settings, its
// title, and the image it was shown in while memory allows, so that going back to it shows it
// at once.

#include "engine/fractal_params.h"
#include "platform/win_api.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct HistoryView {
    ::ImageView View;  // the settings and scale its image was made with
    std::string Title; // the child's title while it was shown
    int16_t Width = 0; // its image, pixels
    int16_t Height = 0;
    bool Whole = true; // its rendering ran to its end: an image stopped short is not kept
    HBITMAP Image = 0; // kept while another view is shown; the shown view's image is the child's
};

class ViewHistory {
public:
    static constexpr std::size_t DefaultViewLimit = 64;
    static constexpr std::size_t DefaultImageBudget = std::size_t{128} << 20; // bytes
    // What a kept image costs: a bitmap holds a device value for every pixel.
    static constexpr std::size_t BytesPerPixel = sizeof(COLORREF);

    explicit ViewHistory(std::size_t viewLimit = DefaultViewLimit,
                         std::size_t imageBudget = DefaultImageBudget);
    // Deletes every kept image.
    ~ViewHistory();
    ViewHistory(const ViewHistory&) = delete;
    ViewHistory& operator=(const ViewHistory&) = delete;

    // A view is shown in an image of width x height; leaving is the image the child showed
    // until now (0 for none), which goes back to its view. A view with the settings of the one
    // shown takes its place, as a reload does; any other comes after the shown one and the
    // views after that are dropped. The oldest views go beyond the limit.
    void Record(const ::ImageView& view, const std::string& title, int16_t width, int16_t height,
                HBITMAP leaving);
    // The shown view's rendering was stopped before its end.
    void MarkStopped();

    // Whether there is a view step places from the shown one (-1: back, 1: forward).
    bool CanStep(int step) const;
    // The view step places away becomes the shown one (CanStep must hold); leaving is the
    // image the child showed until now.
    const HistoryView& Step(int step, HBITMAP leaving);
    // The shown view's kept image when it is width x height, from now on the caller's; else 0
    // (a kept image of another size is deleted: it would be rendered again anyway).
    HBITMAP TakeImage(int16_t width, int16_t height);
    // Deletes every kept image, so that their memory serves a new one; false when none was.
    bool DropImages();

    // The image memory the kept images may take; beyond it, those farthest from the shown
    // view go first.
    void SetImageBudget(std::size_t bytes);

    std::size_t Count() const { return Views.size(); }
    // The shown view's place (Count() when there is none).
    std::size_t Shown() const { return ShownIndex; }
    const HistoryView& At(std::size_t index) const { return Views[index]; }
    std::size_t KeptImages() const;
    std::size_t KeptBytes() const;

private:
    // The child's image goes back to the shown view, if it is worth keeping.
    void Leave(HBITMAP leaving);
    void DeleteImage(HistoryView& view);
    void KeepWithinBudget();

    std::vector<HistoryView> Views;
    std::size_t ShownIndex = 0;
    std::size_t ViewLimit;
    std::size_t ImageBudget;
};
