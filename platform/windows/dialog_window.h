#pragma once

// Inside the platform layer: a dialog's Qt window, laid out from its template, and its
// controls with the notifications real input gives.

#include "platform/owl.h"
#include "platform/resources/resource_script.h"

#include <QDialog>
#include <QPointer>
#include <string>
#include <vector>

// A list whose entries CB_ADDSTRING keeps in alphabetical order (CBS_SORT).
inline constexpr const char* SortedListProperty = "vortiluxSorted";

struct DialogControl {
    HWND Handle = 0;
    int Id = -1;
    ControlKind Kind = ControlKind::Static;
    QPointer<QWidget> Widget;
};

class DialogWindow : public QDialog {
public:
    DialogWindow(HWND window, QWidget* parent);

    const HWND Window;
    std::vector<DialogControl> Controls; // in template order
    HWND FocusedControl = 0;             // as the dialog last saw the focus move

    const DialogControl* Control(int id) const;
    const DialogControl* ControlOf(HWND control) const;

    bool Ended = false; // done() was called: a modal loop need not (or no longer) run

    // Escape and the close box: IDCANCEL to the dialog, which decides whether it ends.
    void reject() override;
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Placed from its owner's client area, a dialog is moved onto the screen where that would
    // leave part of it off: an owner near an edge (a child minimised to the bottom row, say)
    // must not hide its dialog's buttons.
    void showEvent(QShowEvent* event) override;
};

DialogWindow* DialogWindowOf(HWND dialog);
// OK chosen, by its button or by Enter: an edit that still has the focus hears EN_KILLFOCUS
// first, so that the value being typed counts.
void ChooseOk(HWND dialog);
// The focus moved to a control of the dialog: an edit that lost it hears EN_KILLFOCUS.
void NoteControlFocus(HWND dialog, HWND control);
// Makes the dialog window of the object from its template; null with the reason in error.
DialogWindow* MakeDialogWindow(TDialog* dialog, std::string& error);
// A dialog that runs beside the program's windows; shown when its template says WS_VISIBLE.
bool CreateModelessDialog(TDialog* dialog, std::string& error);
