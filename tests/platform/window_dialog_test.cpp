// Dialogs from their templates: layout in dialog units, the kinds of controls, tab order, the
// notifications real input gives, the control messages, and modal and modeless runs.

#include "platform/resources/program_resources.h"
#include "platform/windows/dialog_window.h"
#include "platform/windows/message_dispatch.h"
#include "platform/windows/window_registry.h"
#include "resources/resource.h"
#include "tests/platform/window_test_support.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <cstring>
#include <map>

namespace {

// Builds dialogs from resource templates and checks them while they run. A modal test hands its
// action to OnNextModalDialog before it calls ExecDialog, which returns only once that action has
// closed the dialog; checks on live controls therefore sit inside the action, and checks on the
// result or the deletion come after it. Modeless dialogs go through MakeWindow, which returns at
// once, so those tests pump events themselves. The probe dialog keeps its records in the object,
// which is gone after the run, so a test copies them out first; only the static deletion count
// outlives it.
constexpr int EditId = 101;
constexpr int ListId = 102;
constexpr int MoreId = 103;

// A dialog that records what reaches it and, at WM_INITDIALOG, fills its list.
class TProbeDialog : public TDialog {
public:
    // With handleInit false the probe leaves WM_INITDIALOG to TDialog, so its own list filling is
    // skipped. The tests on OPTION_DIALOG need that, as they work with that template's own list.
    explicit TProbeDialog(TWindowsObject* parent, const char* resource = "PROBE_DIALOG",
                          bool handleInit = true)
        : TDialog(parent, resource), HandleInit(handleInit) {}

    // Returning true marks the message as handled and keeps it from TDialog; whatever the two
    // branches don't take goes on to the base class.
    bool Respond(TResponseRange range, UINT id, TMessage& msg) override {
        if (range == TResponseRange::Message && id == WM_INITDIALOG && HandleInit) {
            ++InitDialogs;
            // Later tests count on this content: "one" at 0 and "two" at 1, with 0 selected, so
            // the next string added gets index 2.
            SendDlgItemMessage(HWindow, ListId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
            SendDlgItemMessage(HWindow, ListId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("two"));
            SendDlgItemMessage(HWindow, ListId, CB_SETCURSEL, 0, 0);
            return true;
        }
        // OK and Cancel must fall through to TDialog, which ends the dialog on them. Taken here,
        // they would be recorded and the modal loop would go on. The notification code is read
        // from the high word of LParam, the control's id from id.
        if (range == TResponseRange::Notification && id != IDOK && id != IDCANCEL) {
            Notifications.emplace_back(static_cast<int>(id), HIWORD(msg.LParam));
            return true;
        }
        return TDialog::Respond(range, id, msg);
    }
    // Replaces the base method without calling it, so the count shows only whether the default
    // handling of WM_INITDIALOG got this far.
    void SetupWindow() override { ++Setups; }
    ~TProbeDialog() override { ++Deleted; }

    const bool HandleInit;
    int InitDialogs = 0;
    int Setups = 0;
    std::vector<std::pair<int, WORD>> Notifications;
    // Static because the tests read it after the objects that raise it are gone.
    static int Deleted;
};

int TProbeDialog::Deleted = 0;

class DialogTest : public OneChildTest {
protected:
    void SetUp() override {
        // The static count carries over from one test to the next in the same process, so each
        // starts again from zero.
        TProbeDialog::Deleted = 0;
        OneChildTest::SetUp();
    }
    // Runs a modal probe dialog with this action inside its loop; its result.
    int RunModal(const std::function<void(HWND, TProbeDialog&)>& action) {
        // Nothing here deletes the dialog: ExecDialog does so before it returns. The reference the
        // action receives is good only during the action.
        auto* dialog = new TProbeDialog(Child);
        // The action is stored first, since ExecDialog blocks and leaves no later chance to act.
        // It has to close the dialog, or the call never returns.
        TestSeams::OnNextModalDialog([dialog, action](HWND handle) { action(handle, *dialog); });
        return TestApplication().ExecDialog(dialog);
    }
    static QWidget* Widget(HWND dialog, int id) {
        // The record found for the handle is used unchecked, so the id must be that of a control
        // in the dialog's template.
        return LookupWindow(GetDlgItem(dialog, id))->Outer;
    }
};

TEST_F(DialogTest, TheTemplateIsLaidOutInDialogUnitsOfItsFont) {
    QWidget* parentClient = LookupWindow(Child->HWindow)->Presenter;
    RunModal([parentClient](HWND dialog, TProbeDialog&) {
        auto* window = DialogWindowOf(dialog);
        ASSERT_NE(window, nullptr);
        const QFontMetrics metrics(window->font());
        // The horizontal unit: the mean width of the 52 letters, rounded as the system does.
        const double letters = metrics.horizontalAdvance(
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        // If the 52 letters measure 312 pixels, 312 / 26 = 12, (12 + 1) / 2 = 6.5 and 6.5 / 4 =
        // 1.625 pixels to a horizontal unit; the template's 160 units then give a width of 260.
        const double across = (letters / 26.0 + 1.0) / 2.0 / 4.0;
        // Eight vertical units make one font height: at 16 pixels a unit is 2, and the template's
        // 80 units give 160.
        const double down = metrics.height() / 8.0;
        EXPECT_EQ(window->font().pointSize(), 8);
        EXPECT_EQ(window->windowTitle(), "Probe");
        EXPECT_EQ(window->width(), qRound(160 * across));
        EXPECT_EQ(window->height(), qRound(80 * down));
        QWidget* edit = Widget(dialog, EditId);
        // Position and size are rounded separately, so the right edge is the rounded left plus the
        // rounded width, which can differ by a pixel from rounding the sum.
        EXPECT_EQ(edit->geometry(), QRect(qRound(40 * across), qRound(8 * down),
                                          qRound(60 * across), qRound(12 * down)));
        // Placed from the top left of its parent's client area.
        EXPECT_EQ(window->pos(), parentClient->mapToGlobal(QPoint(0, 0)) +
                                     QPoint(qRound(10 * across), qRound(20 * down)));
        TestSeams::ClickControl(dialog, IDCANCEL);
    });
}

TEST_F(DialogTest, TheProgramsOptionsLabelsFitTheirTemplateWidths) {
    // Dialog units measured too narrow cut "Max. Iterations" and "Magnification" short.
    TestSeams::UseResourceScript(&ProgramResources());
    auto* dialog = new TProbeDialog(Child, "OPTION_DIALOG", false);
    TestSeams::OnNextModalDialog([](HWND handle) {
        const QList<QLabel*> labels = DialogWindowOf(handle)->findChildren<QLabel*>();
        // A fixed count keeps the loop below from passing on an empty list of labels.
        EXPECT_EQ(labels.size(), 7);
        for (const QLabel* label : labels) {
            // The size hint is the width the text needs in the label's font; a label narrower than
            // that would cut it.
            EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
        }
        TestSeams::ClickControl(handle, IDCANCEL);
    });
    TestApplication().ExecDialog(dialog);
}

// A list grows to show its widest entry whole, as far as the control beside it leaves room;
// nothing else of the layout moves.
TEST_F(DialogTest, AListGrowsToItsWidestEntryUpToTheControlBesideIt) {
    TestSeams::UseResourceScript(&ProgramResources());
    auto* dialog = new TProbeDialog(Child, "OPTION_DIALOG", false);
    TestSeams::OnNextModalDialog([](HWND handle) {
        // Taken before the first string is added, so that later geometry is compared with the
        // plain template layout.
        std::map<QWidget*, QRect> before;
        for (QWidget* widget : DialogWindowOf(handle)->findChildren<QWidget*>()) {
            before[widget] = widget->geometry();
        }
        QWidget* list = Widget(handle, IDC_TYPE);
        const QRect beside = Widget(handle, IDC_MOVELEFT)->geometry();
        // The button must start to the right of the list, or it could not be the limit on the
        // list's growth that is tested below.
        ASSERT_LT(list->geometry().right(), beside.left());
        const auto add = [handle](const char* text) {
            SendDlgItemMessage(handle, IDC_TYPE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        };

        add("mandel"); // fits the template's width
        EXPECT_EQ(list->geometry(), before[list]);
        add("mandellambda");
        EXPECT_GT(list->width(), before[list].width());
        EXPECT_TRUE(TestSeams::LookOfControl(handle, IDC_TYPE).CutClosed.empty());
        add("an entry far wider than any room the dialog has beside the list");
        EXPECT_LT(list->geometry().right(), beside.left()) << "over the button beside it";
        // The two shorter entries still fit, so the long one is the only one cut when the list is
        // closed.
        EXPECT_EQ(TestSeams::LookOfControl(handle, IDC_TYPE).CutClosed.size(), 1u);

        // Growth goes to the right only: the top left corner and the height stay as the template
        // set them.
        EXPECT_EQ(list->geometry().topLeft(), before[list].topLeft());
        EXPECT_EQ(list->height(), before[list].height());
        for (const auto& [widget, place] : before) {
            // Only the list's siblings are compared. Widgets inside the list may change size along
            // with it.
            if (widget != list && widget->parentWidget() == list->parentWidget()) {
                EXPECT_EQ(widget->geometry(), place) << widget->metaObject()->className();
            }
        }
        TestSeams::ClickControl(handle, IDCANCEL);
    });
    TestApplication().ExecDialog(dialog);
}

// A control above the list, however far right, leaves the list's row free: the list grows to its
// widest entry under it.
TEST_F(DialogTest, AListGrowsUnderAControlAboveIt) {
    auto* dialog = new TDialog(Child, "LIST_UNDER_BUTTON_DIALOG");
    TestSeams::OnNextModalDialog([](HWND handle) {
        auto* list = qobject_cast<QComboBox*>(Widget(handle, 301));
        ASSERT_NE(list, nullptr);
        const QRect above = Widget(handle, 302)->geometry();
        // These two checks fix the arrangement: the control lies wholly above the list's row, yet
        // starts to the right of the list's left edge. A limit taken from horizontal position
        // alone would wrongly stop the list there.
        ASSERT_LT(above.bottom(), list->geometry().top());
        ASSERT_GT(above.left(), list->geometry().left());
        for (const char* text : {"short", "an entry wider than the list"}) {
            SendDlgItemMessage(handle, 301, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        }
        SendDlgItemMessage(handle, 301, CB_SETCURSEL, 1, 0);
        // The entry must need more room than there is up to the control's left edge; otherwise the
        // list would fit without passing under it and the test would show nothing.
        ASSERT_GT(list->x() + list->sizeHint().width(), above.left()) << "the entry fits anyway";
        EXPECT_EQ(list->width(), list->sizeHint().width());
        EXPECT_TRUE(TestSeams::LookOfControl(handle, 301).CutClosed.empty());
        SendNotification(handle, IDCANCEL, BN_CLICKED);
    });
    TestApplication().ExecDialog(dialog);
}

// Wherever its owner is, the whole dialog is on the screen, its buttons within reach.
TEST_F(DialogTest, ADialogOfAnOwnerNearTheScreensCornerOpensWhollyOnTheScreen) {
    QWidget* top = LookupWindow(Child->HWindow)->Presenter->window();
    const QRect screen = top->screen()->availableGeometry();
    // Leaves the owner's corner about 40 by 30 pixels from the end of the usable screen, so a
    // dialog placed by its template offset alone would run off it.
    top->move(screen.right() - 40, screen.bottom() - 30);
    RunModal([screen](HWND dialog, TProbeDialog&) {
        const QWidget* window = DialogWindowOf(dialog);
        // The frame includes title bar and borders, which the plain geometry leaves out; they have
        // to be on the screen too.
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(screen.contains(frame))
            << "the dialog's frame " << frame.width() << "x" << frame.height() << " at "
            << frame.x() << "," << frame.y();
        TestSeams::ClickControl(dialog, IDCANCEL);
    });
}

TEST_F(DialogTest, ControlsAreTheirKindsOfWidgetInTemplateTabOrder) {
    RunModal([](HWND dialog, TProbeDialog&) {
        auto* edit = qobject_cast<QLineEdit*>(Widget(dialog, EditId));
        auto* list = qobject_cast<QComboBox*>(Widget(dialog, ListId));
        auto* ok = qobject_cast<QPushButton*>(Widget(dialog, IDOK));
        auto* cancel = qobject_cast<QPushButton*>(Widget(dialog, IDCANCEL));
        auto* more = qobject_cast<QPushButton*>(Widget(dialog, MoreId));
        ASSERT_TRUE(edit && list && ok && cancel && more);
        EXPECT_FALSE(list->isEditable()) << "a drop-down list takes no typing";
        // Qt makes buttons in a QDialog auto-default unless told otherwise, and Enter would then
        // press one of them. With both flags off, Enter gives IDOK, as the
        // EnterWithNoDefaultButton case expects.
        for (QPushButton* button : {ok, cancel, more}) {
            EXPECT_FALSE(button->autoDefault());
            EXPECT_FALSE(button->isDefault());
        }
        EXPECT_EQ(more->text(), "&More");
        const QList<QLabel*> labels = DialogWindowOf(dialog)->findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0]->text(), "Value");
        EXPECT_EQ(labels[0]->focusPolicy(), Qt::NoFocus);
        // Tab goes through the controls in the template's order, the static text skipped.
        std::vector<QWidget*> order;
        QWidget* next = edit;
        do {
            // The focus chain is a ring that also holds labels, inner widgets and the window
            // itself. Only enabled widgets that accept Tab are kept, and the walk ends when it is
            // back at the edit.
            if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() &&
                next->window() == edit->window() && next != edit->window()) {
                order.push_back(next);
            }
            next = next->nextInFocusChain();
        } while (next != edit);
        EXPECT_EQ(order, (std::vector<QWidget*>{edit, list, ok, cancel, more}));
        TestSeams::ClickControl(dialog, IDCANCEL);
    });
}

TEST_F(DialogTest, ControlsDeliverTheNotificationsOfRealInput) {
    std::vector<std::pair<int, WORD>> heard;
    RunModal([&heard](HWND dialog, TProbeDialog& probe) {
        // The edit has the focus before the typing starts, so the later move to the list is what
        // produces its EN_KILLFOCUS.
        TestSeams::FocusControl(dialog, EditId);
        TestSeams::TypeIntoControl(dialog, EditId, "12"); // the focus stays in the edit
        EXPECT_TRUE(probe.Notifications.empty());
        TestSeams::SelectComboItem(dialog, ListId, 1); // focus leaves the edit
        TestSeams::ClickControl(dialog, MoreId);
        // The program's own selection is no selection change.
        SendDlgItemMessage(dialog, ListId, CB_SETCURSEL, 0, 0);
        // Copied before Cancel, because the probe is deleted by the time RunModal returns.
        heard = probe.Notifications;
        TestSeams::ClickControl(dialog, IDCANCEL);
    });
    EXPECT_EQ(heard, (std::vector<std::pair<int, WORD>>{
                         {EditId, EN_KILLFOCUS}, {ListId, CBN_SELCHANGE}, {MoreId, BN_CLICKED}}));
}

// The ways a modal dialog ends, and the result ExecDialog gives back.
struct EndCase {
    const char* Name;
    std::function<void(HWND)> End;
    int Result;
};

class DialogEndTest : public DialogTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(DialogEndTest, EndsWithItsResultAndTheObjectIsDeleted) {
    const EndCase& c = GetParam();
    HWND seen = 0;
    const int result = RunModal([&](HWND dialog, TProbeDialog&) {
        // The handle is kept so that IsWindow can be asked about it after the dialog is gone.
        seen = dialog;
        EXPECT_EQ(TestSeams::ActiveModalDialog(), dialog);
        c.End(dialog);
    });
    EXPECT_EQ(result, c.Result);
    EXPECT_NE(seen, static_cast<HWND>(0));
    EXPECT_FALSE(IsWindow(seen));
    // Exactly one deletion, whichever way the dialog ended: ExecDialog owns the object it is
    // given.
    EXPECT_EQ(TProbeDialog::Deleted, 1);
    EXPECT_EQ(TestSeams::ActiveModalDialog(), static_cast<HWND>(0));
}

// Each case's Name becomes the suffix of its test's name, so it must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Ends, DialogEndTest,
    ::testing::Values(
        EndCase{"OkButton", [](HWND dialog) { TestSeams::ClickControl(dialog, IDOK); }, IDOK},
        EndCase{"CancelButton", [](HWND dialog) { TestSeams::ClickControl(dialog, IDCANCEL); },
                IDCANCEL},
        EndCase{"CloseBox", [](HWND dialog) { TestSeams::CloseWindow(dialog); }, IDCANCEL},
        EndCase{"EscapeKey",
                [](HWND dialog) {
                    // sendEvent delivers at once and doesn't take ownership, so the event can live
                    // on the stack. It goes to the dialog itself, whichever control has the focus.
                    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QCoreApplication::sendEvent(DialogWindowOf(dialog), &escape);
                },
                IDCANCEL},
        EndCase{"EnterWithNoDefaultButton",
                [](HWND dialog) {
                    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QCoreApplication::sendEvent(DialogWindowOf(dialog), &enter);
                },
                IDOK}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DialogTest, WMInitDialogSetsTheDialogUpOnlyWhenNoHandlerTakesIt) {
    for (bool handled : {true, false}) {
        auto* dialog = new TProbeDialog(Child, "PROBE_DIALOG", handled);
        // Starting at -1 makes the checks fail if the action never ran, where 0 could pass for a
        // real count.
        int inits = -1;
        int setups = -1;
        TestSeams::OnNextModalDialog([&](HWND handle) {
            inits = dialog->InitDialogs;
            setups = dialog->Setups;
            TestSeams::ClickControl(handle, IDCANCEL);
        });
        TestApplication().ExecDialog(dialog);
        EXPECT_EQ(inits, handled ? 1 : 0);
        EXPECT_EQ(setups, handled ? 0 : 1) << "handled: " << handled;
    }
}

TEST_F(DialogTest, ControlMessagesAndTextReads) {
    RunModal([](HWND dialog, TProbeDialog&) {
        EXPECT_EQ(SendDlgItemMessage(dialog, ListId, CB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(
            SendDlgItemMessage(dialog, ListId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("three")),
            2);
        EXPECT_EQ(SendDlgItemMessage(dialog, ListId, CB_SETCURSEL, 2, 0), 2);
        EXPECT_EQ(TestSeams::ControlText(dialog, ListId), "three");
        // Index 7 is beyond the three entries: the message fails and also clears the selection, so
        // the next query gives CB_ERR instead of the earlier 2.
        EXPECT_EQ(SendDlgItemMessage(dialog, ListId, CB_SETCURSEL, 7, 0), CB_ERR);
        EXPECT_EQ(SendDlgItemMessage(dialog, ListId, CB_GETCURSEL, 0, 0), CB_ERR);
        // A combo box message sent to an edit is answered with CB_ERR, not 0, which would read as
        // the first entry.
        EXPECT_EQ(SendDlgItemMessage(dialog, EditId, CB_GETCURSEL, 0, 0), CB_ERR);

        SendDlgItemMessage(dialog, EditId, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("1234567"));
        EXPECT_EQ(TestSeams::ControlText(dialog, EditId), "1234567");
        // Room for n characters holds at most n - 1 and the terminator.
        struct Read {
            int Room;
            const char* Text;
        };
        // Seven characters of text against four sizes: room 7 cuts one off, 8 fits exactly with
        // the terminator, 30 leaves space over, and 1 holds the terminator alone.
        for (const Read& read :
             {Read{7, "123456"}, Read{8, "1234567"}, Read{30, "1234567"}, Read{1, ""}}) {
            char buffer[32];
            // The fill shows any write past the room. The buffer's 32 bytes keep buffer[30],
            // checked for the largest room, inside the array.
            std::memset(buffer, 'x', sizeof buffer);
            const int length = GetDlgItemText(dialog, EditId, buffer, read.Room);
            EXPECT_STREQ(buffer, read.Text) << "room " << read.Room;
            EXPECT_EQ(length, static_cast<int>(std::strlen(read.Text)));
            EXPECT_EQ(buffer[read.Room], 'x') << "written past the room";
        }

        HWND list = GetDlgItem(dialog, ListId);
        ASSERT_NE(list, static_cast<HWND>(0));
        EXPECT_EQ(GetDlgItem(dialog, 4242), static_cast<HWND>(0));
        // EnableWindow returns whether the window was disabled before the call: false for the
        // first call, true for the second.
        EXPECT_FALSE(EnableWindow(list, FALSE));
        EXPECT_FALSE(TestSeams::IsControlEnabled(dialog, ListId));
        EXPECT_TRUE(EnableWindow(list, TRUE)) << "it was disabled";
        EXPECT_TRUE(TestSeams::IsControlEnabled(dialog, ListId));
        TestSeams::ClickControl(dialog, IDCANCEL);
    });
}

TEST_F(DialogTest, ASortedListInsertsInAlphabeticalOrder) {
    auto* dialog = new TDialog(Child, "SORTED_DIALOG");
    std::vector<LRESULT> indices;
    std::vector<std::string> order;
    TestSeams::OnNextModalDialog([&](HWND handle) {
        // "b" goes in at 0, "A" before it at 0, "c" at the end at 2, and "a" between "A" and "b"
        // at 1. Each index is the place at the moment of insertion, not the final one.
        for (const char* text : {"b", "A", "c", "a"}) {
            indices.push_back(
                SendDlgItemMessage(handle, 201, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
        }
        for (int i = 0; i < 4; ++i) {
            // Entries are read back by selecting each in turn and taking the text the closed list
            // shows.
            SendDlgItemMessage(handle, 201, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            order.push_back(TestSeams::ControlText(handle, 201));
        }
        SendNotification(handle, IDCANCEL, BN_CLICKED);
    });
    TestApplication().ExecDialog(dialog);
    EXPECT_EQ(indices, (std::vector<LRESULT>{0, 0, 2, 1}));
    EXPECT_EQ(order, (std::vector<std::string>{"A", "a", "b", "c"}));
}

TEST_F(DialogTest, ADisabledControlTakesNoInput) {
    std::vector<std::pair<int, WORD>> heard;
    RunModal([&heard](HWND dialog, TProbeDialog& probe) {
        EnableWindow(GetDlgItem(dialog, ListId), FALSE);
        EnableWindow(GetDlgItem(dialog, MoreId), FALSE);
        TestSeams::SelectComboItem(dialog, ListId, 1);
        TestSeams::ClickControl(dialog, MoreId);
        // Still the selection made at WM_INITDIALOG, so the attempt to pick entry 1 changed
        // nothing.
        EXPECT_EQ(SendDlgItemMessage(dialog, ListId, CB_GETCURSEL, 0, 0), 0);
        heard = probe.Notifications;
        TestSeams::ClickControl(dialog, IDCANCEL);
    });
    EXPECT_TRUE(heard.empty());
}

TEST_F(DialogTest, AnEditWithoutAutoScrollTakesNoMoreTextThanItShows) {
    RunModal([](HWND dialog, TProbeDialog&) {
        // The edit is 60 units wide, about 15 average characters, so 80 digits are far more than
        // it shows. The exact number taken depends on the font, hence only loose bounds below.
        const std::string longText(80, '8');
        TestSeams::TypeIntoControl(dialog, EditId, longText);
        const std::string taken = TestSeams::ControlText(dialog, EditId);
        EXPECT_GT(taken.size(), 3u);
        EXPECT_LT(taken.size(), longText.size());
        TestSeams::ClickControl(dialog, IDCANCEL);
    });
}

TEST_F(DialogTest, TimerTicksReachTheChildrenWhileAModalDialogRuns) {
    ASSERT_NE(SetTimer(Child->HWindow, 2, 10, nullptr), 0u);
    // Ticks logged before the dialog opened must not count.
    Log().clear();
    std::size_t ticks = 0;
    RunModal([&ticks](HWND dialog, TProbeDialog&) {
        QElapsedTimer clock;
        clock.start();
        // Three ticks of 10 ms come soon; the two-second limit turns a stopped timer into a failed
        // check instead of an endless loop. The action holds up the dialog's own loop, so it has
        // to process events itself.
        while (LogOf(WM_TIMER).size() < 3 && clock.elapsed() < 2000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        // Counted before the dialog closes, so that ticks arriving afterwards can't make up the
        // number.
        ticks = LogOf(WM_TIMER).size();
        TestSeams::ClickControl(dialog, IDCANCEL);
    });
    EXPECT_GE(ticks, 3u);
    KillTimer(Child->HWindow, 2);
}

TEST_F(DialogTest, AModelessDialogIsShownAndGoesWithDestroyOrWithItsParent) {
    auto* dialog = new TProbeDialog(Child);
    // The reference turns false once the object is deleted, which a raw pointer couldn't tell.
    TObjectRef<TProbeDialog> ref(dialog);
    ASSERT_EQ(TestApplication().MakeWindow(dialog), dialog);
    // Copied now because the object, and HWindow with it, is gone when IsWindow is asked.
    const HWND handle = dialog->HWindow;
    EXPECT_FALSE(dialog->IsModal);
    EXPECT_TRUE(DialogWindowOf(handle)->isVisible());
    EXPECT_EQ(dialog->InitDialogs, 1);
    EXPECT_EQ(TestSeams::ActiveModalDialog(), static_cast<HWND>(0));
    // Cancel destroys a modeless dialog.
    TestSeams::ClickControl(handle, IDCANCEL);
    Pump();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(IsWindow(handle));

    auto* second = new TProbeDialog(Child);
    TObjectRef<TProbeDialog> secondRef(second);
    ASSERT_NE(TestApplication().MakeWindow(second), nullptr);
    const HWND secondHandle = second->HWindow;
    // Nothing closes the second dialog directly; destroying its parent has to take it along,
    // object and window both.
    Child->Destroy();
    Pump();
    EXPECT_FALSE(secondRef) << "the dialog outlived its parent window";
    EXPECT_FALSE(IsWindow(secondHandle));
    EXPECT_EQ(TProbeDialog::Deleted, 2);
}

TEST_F(DialogTest, AMissingTemplateIsReportedAndTheObjectDeleted) {
    // Both calls take over the object even when they fail: -1 or a null result means it has
    // already been deleted, so the caller must not use or delete it.
    EXPECT_EQ(TestApplication().ExecDialog(new TProbeDialog(Child, "NO_SUCH_DIALOG")), -1);
    EXPECT_EQ(TestApplication().MakeWindow(new TProbeDialog(Child, "NO_SUCH_DIALOG")), nullptr);
    EXPECT_EQ(TProbeDialog::Deleted, 2);
    // One message for each failed call, owned by the dialog's parent, since the dialog has no
    // window of its own.
    ASSERT_EQ(MessageBoxes.size(), 2u);
    EXPECT_NE(MessageBoxes[0].Text.find("NO_SUCH_DIALOG"), std::string::npos);
    EXPECT_EQ(MessageBoxes[0].Owner, Child->HWindow);
}

} // namespace
