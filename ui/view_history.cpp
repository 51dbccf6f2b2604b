/*
 * Keeps a list of views with an index marking the shown one, and owns the bitmaps of views that
 * were left. Record and Step first hand the leaving bitmap to the view still marked as shown, then
 * move the index and trim the bitmaps to the budget. After Step, TakeImage can pass the new view's
 * bitmap out to the caller.
 */
#include "ui/view_history.h"

#include <algorithm>

namespace {

// A 640 x 480 image counts as 640 * 480 * 4 = 1228800 bytes; a negative side counts as 0 instead
// of wrapping to a huge size.
std::size_t BytesOf(const HistoryView& view) {
    return view.Image == 0 ? 0
                           : static_cast<std::size_t>(std::max<int16_t>(view.Width, 0)) *
                                 static_cast<std::size_t>(std::max<int16_t>(view.Height, 0)) *
                                 ViewHistory::BytesPerPixel;
}

} // namespace

ViewHistory::ViewHistory(std::size_t viewLimit, std::size_t imageBudget)
    : ViewLimit(std::max<std::size_t>(viewLimit, 1)), ImageBudget(imageBudget) {}

ViewHistory::~ViewHistory() {
    DropImages();
}

void ViewHistory::Record(const ::ImageView& view, const std::string& title, int16_t width,
                         int16_t height, HBITMAP leaving) {
    Leave(leaving);
    // Just the FractalParams part is compared, so a view differing elsewhere still replaces the
    // shown entry and keeps the views after it.
    const bool reload =
        ShownIndex < Views.size() && static_cast<const FractalParams&>(Views[ShownIndex].View) ==
                                         static_cast<const FractalParams&>(view);
    if (reload) {
        // Leave may have just stored a bitmap here; the assignment below would overwrite its
        // handle and leak it.
        DeleteImage(Views[ShownIndex]);
    } else {
        // With five views and index 1 shown, kept is 2, so the views at 2 to 4 go.
        const std::size_t kept = Views.empty() ? 0 : ShownIndex + 1;
        while (Views.size() > kept) {
            DeleteImage(Views.back());
            Views.pop_back();
        }
        Views.emplace_back();
        ShownIndex = Views.size() - 1;
    }
    Views[ShownIndex] = HistoryView{view, title, width, height, true, 0};
    while (Views.size() > ViewLimit) {
        DeleteImage(Views.front());
        Views.erase(Views.begin());
        // Erasing the front shifts every view down one, so the index follows; the limit of at
        // least 1 keeps the shown view in the list.
        --ShownIndex;
    }
    KeepWithinBudget();
}

void ViewHistory::MarkStopped() {
    if (ShownIndex < Views.size()) {
        Views[ShownIndex].Whole = false;
    }
}

bool ViewHistory::CanStep(int step) const {
    if (ShownIndex >= Views.size()) {
        return false;
    }
    // Signed arithmetic makes a step of -1 from index 0 give -1, which fails the range test
    // instead of wrapping.
    const auto target = static_cast<long long>(ShownIndex) + step;
    return step != 0 && target >= 0 && target < static_cast<long long>(Views.size());
}

const HistoryView& ViewHistory::Step(int step, HBITMAP leaving) {
    // Must precede the index change, or the bitmap would be stored with the wrong view.
    Leave(leaving);
    ShownIndex = static_cast<std::size_t>(static_cast<long long>(ShownIndex) + step);
    KeepWithinBudget();
    return Views[ShownIndex];
}

HBITMAP ViewHistory::TakeImage(int16_t width, int16_t height) {
    if (ShownIndex >= Views.size()) {
        return 0;
    }
    HistoryView& view = Views[ShownIndex];
    if (view.Width != width || view.Height != height) {
        DeleteImage(view);
        return 0;
    }
    const HBITMAP image = view.Image;
    // Ownership has passed to the caller; a handle left here would be deleted a second time.
    view.Image = 0;
    return image;
}

bool ViewHistory::DropImages() {
    bool dropped = false;
    for (HistoryView& view : Views) {
        dropped = dropped || view.Image != 0;
        DeleteImage(view);
    }
    return dropped;
}

void ViewHistory::SetImageBudget(std::size_t bytes) {
    ImageBudget = bytes;
    KeepWithinBudget();
}

std::size_t ViewHistory::KeptImages() const {
    return static_cast<std::size_t>(std::count_if(
        Views.begin(), Views.end(), [](const HistoryView& view) { return view.Image != 0; }));
}

std::size_t ViewHistory::KeptBytes() const {
    std::size_t bytes = 0;
    for (const HistoryView& view : Views) {
        bytes += BytesOf(view);
    }
    return bytes;
}

void ViewHistory::Leave(HBITMAP leaving) {
    if (leaving == 0) {
        return;
    }
    if (ShownIndex >= Views.size() || !Views[ShownIndex].Whole) {
        DeleteObject(leaving);
        return;
    }
    DeleteImage(Views[ShownIndex]);
    Views[ShownIndex].Image = leaving;
}

void ViewHistory::DeleteImage(HistoryView& view) {
    if (view.Image != 0) {
        DeleteObject(view.Image);
        view.Image = 0;
    }
}

// The views nearest the shown one are the likeliest to be gone back to: the farthest image
// goes first, the older of two as far.
void ViewHistory::KeepWithinBudget() {
    // With view 2 shown and images at 0, 1 and 4, the distances are 2, 1 and 2: image 0 goes
    // first, since the strict comparison keeps the earlier of equals, then 4, then 1.
    for (std::size_t bytes = KeptBytes(); bytes > ImageBudget;) {
        std::size_t farthest = Views.size();
        std::size_t distance = 0;
        for (std::size_t i = 0; i < Views.size(); ++i) {
            const std::size_t away = i > ShownIndex ? i - ShownIndex : ShownIndex - i;
            if (Views[i].Image != 0 && (farthest == Views.size() || away > distance)) {
                farthest = i;
                distance = away;
            }
        }
        if (farthest == Views.size()) {
            return;
        }
        // Subtract before deleting, because BytesOf gives 0 once the handle is cleared.
        bytes -= BytesOf(Views[farthest]);
        DeleteImage(Views[farthest]);
    }
}
