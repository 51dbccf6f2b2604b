/*
 * Gives the program's control calls their effect on Qt widgets. A dialog handle and control id
 * lead through DialogWindowOf and Control to the widget, whose Qt class then decides what its text
 * is and which messages it understands. A dialog or id that isn't found gives an empty text, a
 * zero handle or an error value, so callers need not check first. Text crosses as Latin-1 bytes on
 * the program's side and as QString on Qt's.
 */
#include "platform/windows/dialog_controls.h"

#include "platform/windows/dialog_lists.h"
#include "platform/windows/dialog_window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cstring>

namespace {

QString TextOf(const char* text) {
    return text != nullptr ? QString::fromLatin1(text) : QString();
}

// The text a control shows.
QString ControlText(QWidget* widget) {
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        return edit->text();
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        return combo->currentText();
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    return widget != nullptr ? widget->windowTitle() : QString();
}

// Null for an unknown dialog, an unknown id and a widget already deleted alike; the callers treat
// the three the same.
QWidget* ControlWidget(HWND dialog, int id) {
    DialogWindow* window = DialogWindowOf(dialog);
    const DialogControl* control = window != nullptr ? window->Control(id) : nullptr;
    return control != nullptr ? control->Widget.data() : nullptr;
}

// Appends, or for a sorted list inserts before the first entry that sorts after it (letter
// case aside); the entry's index.
int AddListEntry(QComboBox* list, const QString& text) {
    int index = list->count();
    // An entry equal but for case goes after those already there: "BANANA" added to Apple, banana,
    // Cherry passes the first two and gets index 2. Entries from that index on move down by one,
    // so indexes the program got earlier may no longer fit.
    if (list->property(SortedListProperty).toBool()) {
        index = 0;
        while (index < list->count() &&
               QString::compare(list->itemText(index), text, Qt::CaseInsensitive) <= 0) {
            ++index;
        }
    }
    list->insertItem(index, text);
    FitListToEntries(list);
    return index;
}

} // namespace

void SetControlText(QWidget* widget, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // A list without an edit field shows its selected entry, which a text cannot replace.
        if (combo->isEditable()) {
            combo->setEditText(text);
        }
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    }
}

QString DialogControlText(HWND dialog, int id) {
    return ControlText(ControlWidget(dialog, id));
}

HWND GetDlgItem(HWND dialog, int id) {
    DialogWindow* window = DialogWindowOf(dialog);
    const DialogControl* control = window != nullptr ? window->Control(id) : nullptr;
    return control != nullptr ? control->Handle : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    QWidget* widget = ControlWidget(dialog, id);
    // Each kind of message has its own failure value, and 0 would not do for the list ones: it is
    // the index of the first entry.
    if (widget == nullptr) {
        return message == WM_SETTEXT ? FALSE : CB_ERR;
    }
    auto* combo = qobject_cast<QComboBox*>(widget);
    switch (message) {
    case WM_SETTEXT:
        SetControlText(widget, TextOf(reinterpret_cast<const char*>(lParam)));
        return TRUE;
    case CB_ADDSTRING:
        if (combo == nullptr) {
            return CB_ERR;
        }
        return AddListEntry(combo, TextOf(reinterpret_cast<const char*>(lParam)));
    case CB_SETCURSEL: {
        if (combo == nullptr) {
            return CB_ERR;
        }
        // wParam is unsigned; read as signed, a -1 passed to clear the selection is below the
        // range instead of a huge index.
        const auto index = static_cast<intptr_t>(wParam);
        if (index < 0 || index >= combo->count()) {
            combo->setCurrentIndex(-1); // out of range clears the selection
            return CB_ERR;
        }
        // This does not raise the activated signal, so the program gets no CBN_SELCHANGE for a
        // choice it made itself.
        combo->setCurrentIndex(static_cast<int>(index));
        return index;
    }
    case CB_GETCURSEL:
        if (combo == nullptr || combo->currentIndex() < 0) {
            return CB_ERR;
        }
        return combo->currentIndex();
    default:
        return 0;
    }
}

int GetDlgItemText(HWND dialog, int id, char* buffer, int room) {
    if (buffer == nullptr || room <= 0) {
        return 0;
    }
    const QByteArray text = ControlText(ControlWidget(dialog, id)).toLatin1();
    // One byte is kept for the closing zero: with room for 8, a text of 10 characters is cut to 7
    // and 7 is returned. A missing control leaves an empty string and returns 0.
    const int length = std::min(static_cast<int>(text.size()), room - 1);
    std::memcpy(buffer, text.constData(), static_cast<std::size_t>(length));
    buffer[length] = '\0';
    return length;
}
