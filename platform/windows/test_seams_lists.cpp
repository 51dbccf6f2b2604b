#include "platform/test_seams.h"
#include "platform/windows/dialog_window.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>

namespace {

// The closed box draws the chosen entry in its edit field, a pixel in from either side.
int ClosedRoom(const QComboBox* list) {
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    option.frame = list->hasFrame();
    option.subControls = QStyle::SC_All;
    return list->style()
               ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
               .width() -
           2;
}

// A row of the list as its delegate paints it, `width` wide, in an image as wide as `room`.
QImage PaintRow(const QAbstractItemView* view, const QModelIndex& index, int width, int room) {
    const int height = view->sizeHintForIndex(index).height();
    QImage image(room, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.font = view->font();
    option.rect = QRect(0, 0, width, height);
    QPainter painter(&image);
    view->itemDelegateForIndex(index)->paint(&painter, option, index);
    return image;
}

// A row of the open list shows its entry whole when painting it with room to spare changes
// nothing within the row's width: cut text would run on there.
std::vector<std::string> CutWhenOpen(QComboBox* list) {
    std::vector<std::string> cut;
    list->showPopup();
    QApplication::processEvents();
    const QAbstractItemView* view = list->view();
    const int width = view->viewport()->width();
    for (int row = 0; row < list->count(); ++row) {
        const QModelIndex index = view->model()->index(row, list->modelColumn());
        const QImage shown = PaintRow(view, index, width, width);
        const QImage whole = PaintRow(view, index, width + 1000, width);
        if (shown != whole) {
            cut.push_back(list->itemText(row).toStdString());
        }
    }
    list->hidePopup();
    QApplication::processEvents();
    return cut;
}

} // namespace

TestSeams::ControlLook TestSeams::LookOfControl(HWND dialog, int controlId) {
    ControlLook look;
    DialogWindow* window = DialogWindowOf(dialog);
    const DialogControl* control = window != nullptr ? window->Control(controlId) : nullptr;
    QWidget* widget = control != nullptr ? control->Widget.data() : nullptr;
    if (widget == nullptr) {
        return look;
    }
    look.Found = true;
    const QRect place = widget->geometry();
    look.Place = {place.left(), place.top(), place.right() + 1, place.bottom() + 1};
    if (auto* list = qobject_cast<QComboBox*>(widget)) {
        const int room = ClosedRoom(list);
        for (int row = 0; row < list->count(); ++row) {
            if (list->fontMetrics().horizontalAdvance(list->itemText(row)) > room) {
                look.CutClosed.push_back(list->itemText(row).toStdString());
            }
        }
        look.CutOpen = CutWhenOpen(list);
    }
    return look;
}
