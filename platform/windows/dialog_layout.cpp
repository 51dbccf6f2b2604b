/*
 * Builds a dialog's controls from its template. The font comes first, because the dialog units
 * that size and place everything are measured from it, and the controls inherit it from the
 * window. Each control is then made as the Qt widget of its kind, placed, registered under a
 * handle of its own and connected, so that clicks and choices reach the dialog as notifications.
 * Template order matters: it becomes the Tab order. The window itself is moved into place last,
 * relative to its owner or the screen.
 */
#include "platform/windows/dialog_layout.h"

#include "platform/resources/window_styles.h"
#include "platform/windows/message_dispatch.h"
#include "platform/windows/window_registry.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// An edit without ES_AUTOHSCROLL takes no more text than its width shows.
class BoundedLineEdit : public QLineEdit {
public:
    explicit BoundedLineEdit(QWidget* parent) : QLineEdit(parent) {}

protected:
    // The line edit handles the key first, and the result is undone if the text grew beyond the
    // width. Deleting and moving therefore work even in a text that is already too wide, such as
    // one set by the program, which isn't checked here.
    void keyPressEvent(QKeyEvent* event) override {
        const QString before = text();
        const int cursor = cursorPosition();
        QLineEdit::keyPressEvent(event);
        if (text().size() > before.size() && !Fits()) {
            setText(before);
            setCursorPosition(cursor);
        }
    }

private:
    bool Fits() const {
        const QMargins margins = textMargins();
        const int room = contentsRect().width() - margins.left() - margins.right() - 4;
        return fontMetrics().horizontalAdvance(text()) <= room;
    }
};

// Only the first name is lowered, so the second must be given in lower case. The lambda takes an
// unsigned char because tolower is undefined for negative values other than EOF.
bool SameName(const std::string& a, const char* b) {
    std::string lower = a;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == b;
}

QFont DialogFont(const DialogResource& resource) {
    QFont font = QApplication::font();
    // A template without a font size gets the application's font unchanged; its font name is not
    // looked at either.
    if (resource.FontPointSize <= 0) {
        return font;
    }
    // The old bitmap sans-serif faces become the desktop's sans-serif.
    if (SameName(resource.FontName, "helv") || SameName(resource.FontName, "ms sans serif") ||
        SameName(resource.FontName, "ms shell dlg")) {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    } else {
        font.setFamily(QString::fromStdString(resource.FontName));
    }
    font.setPointSize(resource.FontPointSize);
    return font;
}

// Dialog units: a quarter of the font's average character width across, an eighth of its
// height down.
struct DialogUnits {
    double Across;
    double Down;

    // With Across at 8 and Down at 16, a control 50 units wide and 14 high measures 100 by 28
    // pixels. Each value is rounded by itself, to the nearest pixel.
    int X(int units) const { return static_cast<int>(std::lround(units * Across / 4.0)); }
    int Y(int units) const { return static_cast<int>(std::lround(units * Down / 8.0)); }
};

QWidget* MakeEdit(DialogWindow* window, const QString& text, uint32_t style) {
    QLineEdit* edit =
        (style & ES_AUTOHSCROLL) ? new QLineEdit(window) : new BoundedLineEdit(window);
    edit->setFrame((style & WS_BORDER) != 0);
    edit->setReadOnly((style & ES_READONLY) != 0);
    edit->setText(text);
    return edit;
}

// The height is in dialog units, eight to a line of text, so 16 is the least that holds two lines
// and lets the text wrap.
QWidget* MakeStatic(DialogWindow* window, const QString& text, uint32_t style, int height) {
    auto* label = new QLabel(window);
    // Left to itself, QLabel would guess whether a text is markup and could swallow parts that
    // look like tags.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    // The low four bits hold one number, not separate flags, so the kind is compared whole.
    const uint32_t kind = style & 0x0F;
    Qt::Alignment alignment = Qt::AlignLeft;
    if (kind == SS_CENTER) {
        alignment = Qt::AlignHCenter;
    } else if (kind == SS_RIGHT) {
        alignment = Qt::AlignRight;
    }
    label->setAlignment(alignment | Qt::AlignTop);
    // Text wraps only where the template leaves room for more than one line.
    label->setWordWrap(kind != SS_LEFTNOWORDWRAP && kind != SS_SIMPLE && height >= 16);
    return label;
}

QWidget* MakeButton(DialogWindow* window, const QString& text, uint32_t style) {
    auto* button = new QPushButton(text, window);
    // With autoDefault on, a button in a dialog becomes the default one when it gets the focus;
    // here that role stays with the button the template names.
    button->setAutoDefault(false);
    button->setDefault((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
    return button;
}

QWidget* MakeComboBox(DialogWindow* window, uint32_t style) {
    auto* combo = new QComboBox(window);
    const uint32_t kind = style & 0x03;
    // The remaining drop-down list kind can only be chosen from, and SetControlText leaves its
    // text alone.
    combo->setEditable(kind == CBS_DROPDOWN || kind == CBS_SIMPLE);
    // Qt is not told to sort. AddListEntry reads this property at each insertion and finds the
    // place itself.
    combo->setProperty(SortedListProperty, (style & CBS_SORT) != 0);
    return combo;
}

// The widget of the control's kind, with what its style and text say.
QWidget* MakeWidget(DialogWindow* window, const ControlResource& control) {
    const QString text = QString::fromStdString(control.Text);
    switch (control.Kind) {
    case ControlKind::Edit:
        return MakeEdit(window, text, control.Style);
    case ControlKind::Static:
        return MakeStatic(window, text, control.Style, control.Height);
    case ControlKind::Button:
        return MakeButton(window, text, control.Style);
    case ControlKind::ComboBox:
        return MakeComboBox(window, control.Style);
    }
    return nullptr;
}

// Where the template puts the control, in dialog units.
void PlaceControl(QWidget* widget, const ControlResource& control, const DialogUnits& units) {
    int height = units.Y(control.Height);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // The template's height is that of the open list.
        const int closed = combo->sizeHint().height();
        const int row = std::max(1, combo->fontMetrics().height() + 2);
        // The rows are what fits below the closed box: a template height of 100 pixels, a box of
        // 24 and rows of 18 give 76 / 18, so 4 rows. A template no higher than the box still gets
        // one.
        combo->setMaxVisibleItems(std::max(1, (height - closed) / row));
        height = closed;
    }
    widget->setGeometry(units.X(control.X), units.Y(control.Y), units.X(control.Width), height);
}

QWidget* MakeControl(DialogWindow* window, const ControlResource& control,
                     const DialogUnits& units) {
    QWidget* widget = MakeWidget(window, control);
    const uint32_t style = control.Style;
    widget->setEnabled((style & WS_DISABLED) == 0);
    PlaceControl(widget, control, units);
    // A static text never takes the focus, even with WS_TABSTOP. Other controls without that style
    // can be clicked into but are passed over by Tab.
    if (control.Kind == ControlKind::Static) {
        widget->setFocusPolicy(Qt::NoFocus);
    } else {
        widget->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    }
    return widget;
}

// The lambdas copy the dialog's handle and the id, because the control passed in is a local of
// LayOutDialog and is gone when they run. With the window as context, Qt drops the connections
// when it is destroyed. Edits are not connected here.
void ConnectNotifications(DialogWindow* window, const DialogControl& control) {
    const HWND dialog = window->Window;
    const int id = control.Id;
    if (auto* button = qobject_cast<QPushButton*>(control.Widget.data())) {
        QObject::connect(button, &QPushButton::clicked, window, [dialog, id] {
            if (InputHeld()) {
                return;
            }
            // OK does not go out directly as BN_CLICKED like the other buttons; ChooseOk decides
            // what follows.
            if (id == IDOK) {
                ChooseOk(dialog);
            } else {
                SendNotification(dialog, id, BN_CLICKED);
            }
        });
    } else if (auto* combo = qobject_cast<QComboBox*>(control.Widget.data())) {
        // A choice by the user, not CB_SETCURSEL.
        QObject::connect(combo, &QComboBox::activated, window, [dialog, id] {
            if (!InputHeld()) {
                SendNotification(dialog, id, CBN_SELCHANGE);
            }
        });
    }
}

} // namespace

void LayOutDialog(DialogWindow* window, const DialogResource& resource, QWidget* owner) {
    const QFont font = DialogFont(resource);
    // Set before the controls are made, so that the size hint and row height PlaceControl asks of
    // a combo box are those of this font.
    window->setFont(font);
    const QFontMetrics metrics(font);
    // The horizontal unit is the mean width of the 52 letters, as the system measures it: the
    // font's own average character width runs narrower and clips the templates' labels.
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The formula adds half a pixel to the mean: letters 364 pixels long have a mean of 7 and give
    // 7.5, so 40 units across make 75 pixels.
    const DialogUnits units{(metrics.horizontalAdvance(letters) / 26.0 + 1.0) / 2.0,
                            static_cast<double>(metrics.height())};
    window->setWindowTitle(QString::fromStdString(resource.Caption));
    window->setFixedSize(units.X(resource.Width), units.Y(resource.Height));
    // Changing a window flag hides a window that is already visible, so this belongs before the
    // dialog is shown.
    if (!(resource.Style & WS_SYSMENU)) {
        window->setWindowFlag(Qt::WindowCloseButtonHint, false);
    }
    window->setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    QWidget* previous = nullptr;
    for (const ControlResource& control : resource.Controls) {
        QWidget* widget = MakeControl(window, control, units);
        WindowRecord& record = RegisterWindow(nullptr, WindowKind::Control);
        record.Owner = window->Window;
        record.Outer = widget;
        record.Client = widget;
        record.ControlId = control.Id;
        TagWidget(widget, record.Handle);
        DialogControl entry{record.Handle, control.Id, control.Kind, widget};
        window->Controls.push_back(entry);
        ConnectNotifications(window, entry);
        // The dialog sees each control's events before the control does.
        widget->installEventFilter(window);
        // Each focusable control is chained to the one before it. Static texts are left out, so
        // the chain runs straight from the control before a label to the one after it.
        if (widget->focusPolicy() != Qt::NoFocus) {
            if (previous != nullptr) {
                QWidget::setTabOrder(previous, widget);
            }
            previous = widget;
        }
    }

    // Placed in dialog units from the top left of the owner's client area (or the screen).
    QPoint origin;
    if (owner != nullptr && !(resource.Style & DS_ABSALIGN)) {
        origin = owner->mapToGlobal(QPoint(0, 0));
    } else if (QScreen* screen = window->screen()) {
        // The available area leaves out the taskbar, so a dialog at 0, 0 does not start beneath
        // it.
        origin = screen->availableGeometry().topLeft();
    }
    window->move(origin + QPoint(units.X(resource.X), units.Y(resource.Y)));
}
