#include "platform/windows/dialog_lists.h"

#include <algorithm>

namespace {

// What a grown list leaves free before the control beside it or the dialog's edge.
constexpr int Gap = 2; // logical pixels

// The right end the list may reach: short of the nearest control beside it, or of the dialog's
// edge.
int RightLimit(const QComboBox* list) {
    const QWidget* dialog = list->parentWidget();
    int limit = dialog->width() - Gap;
    const QRect place = list->geometry();
    for (const QObject* object : dialog->children()) {
        const auto* other = qobject_cast<const QWidget*>(object);
        if (other == nullptr || other == list || other->isWindow()) {
            continue;
        }
        const QRect there = other->geometry();
        const bool beside = there.top() <= place.bottom() && there.bottom() >= place.top();
        if (beside && there.left() > place.left()) {
            limit = std::min(limit, there.left() - Gap);
        }
    }
    return limit;
}

} // namespace

void FitListToEntries(QComboBox* list) {
    if (list->parentWidget() == nullptr) {
        return;
    }
    // The list's own measure of the room its widest entry needs, arrow and frame included.
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const int wanted = list->sizeHint().width();
    const int room = RightLimit(list) - list->x();
    if (wanted > list->width()) {
        list->resize(std::min(wanted, std::max(room, list->width())), list->height());
    }
}
