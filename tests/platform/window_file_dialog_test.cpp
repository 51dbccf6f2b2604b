// The real file dialogs, driven as a user drives them: they open in the folder last used, a name
// typed for a picture ends in the picture's extension (or is refused, with a word, when it names
// another kind of picture), and their columns read whole.

#include "tests/platform/window_test_support.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace {

constexpr const char* PictureFilter = "PNG pictures (*.png)\0*.png\0";

class FileDialogTest : public OneChildTest {
protected:
    void SetUp() override {
        OneChildTest::SetUp();
        ASSERT_TRUE(Folder.isValid());
    }

    // The file dialog once it is up, from inside its modal loop.
    static QFileDialog* OpenDialog() {
        return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    }

    // Asks for a file with the real dialog, starting from `start`; `inside` acts in the dialog
    // and ends it. The path chosen, or empty for Cancel.
    std::string Ask(bool save, const std::string& start,
                    const std::function<void(QFileDialog*)>& inside) {
        char file[4096];
        std::snprintf(file, sizeof file, "%s", start.c_str());
        OPENFILENAME request{sizeof(OPENFILENAME),
                             Child->HWindow,
                             PictureFilter,
                             file,
                             sizeof file,
                             save ? "Save Image As" : "Open Image",
                             save ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST
                                  : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST,
                             "png"};
        bool acted = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QFileDialog* dialog = OpenDialog();
            if (dialog == nullptr || acted) {
                return;
            }
            acted = true;
            inside(dialog);
            if (OpenDialog() == dialog && dialog->isVisible() && !HasFailure()) {
                return;
            }
            if (OpenDialog() == dialog) {
                dialog->reject(); // a failed check ends the dialog rather than leave it up
            }
        });
        poll.start(10);
        const BOOL chosen = save ? GetSaveFileName(&request) : GetOpenFileName(&request);
        EXPECT_TRUE(acted) << "the dialog did not open";
        return chosen ? std::string(file) : std::string();
    }

    // Types the name into the dialog's name box and presses Return there.
    static void TypeAndReturn(QFileDialog* dialog, const QString& name) {
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    static QString NameInBox(QFileDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        return edit != nullptr ? edit->text() : QString();
    }

    std::string In(const char* name) const {
        return QDir(Folder.path()).filePath(QString::fromUtf8(name)).toStdString();
    }

    QTemporaryDir Folder;
};

// Save opens where the last picture was saved or opened, for as long as the program runs.
TEST_F(FileDialogTest, EachDialogOpensInTheFolderLastUsed) {
    ASSERT_TRUE(QDir(Folder.path()).mkpath("saved"));
    ASSERT_TRUE(QDir(Folder.path()).mkpath("opened"));
    const QString saved = QDir(Folder.path()).filePath("saved");
    const QString opened = QDir(Folder.path()).filePath("opened");
    QFile(QDir(opened).filePath("old.png")).open(QIODevice::WriteOnly);

    EXPECT_EQ(Ask(true, "first.png",
                  [&](QFileDialog* d) { TypeAndReturn(d, QDir(saved).filePath("first.png")); }),
              QDir(saved).filePath("first.png").toStdString());
    std::string shownIn;
    Ask(true, "second.png", [&](QFileDialog* d) {
        shownIn = d->directory().absolutePath().toStdString();
        EXPECT_EQ(NameInBox(d).toStdString(), "second.png");
        d->reject();
    });
    EXPECT_EQ(shownIn, QDir(saved).absolutePath().toStdString())
        << "Save did not open where the last went";

    EXPECT_EQ(Ask(false, "",
                  [&](QFileDialog* d) {
                      EXPECT_EQ(d->directory().absolutePath().toStdString(),
                                QDir(saved).absolutePath().toStdString());
                      TypeAndReturn(d, QDir(opened).filePath("old.png"));
                  }),
              QDir(opened).filePath("old.png").toStdString());
    Ask(true, "third.png", [&](QFileDialog* d) {
        shownIn = d->directory().absolutePath().toStdString();
        d->reject();
    });
    EXPECT_EQ(shownIn, QDir(opened).absolutePath().toStdString())
        << "Save did not open where a picture opened";
    // A name that brings its folder with it starts there.
    Ask(true, In("elsewhere.png"), [&](QFileDialog* d) {
        shownIn = d->directory().absolutePath().toStdString();
        d->reject();
    });
    EXPECT_EQ(shownIn, QDir(Folder.path()).absolutePath().toStdString());
}

// The name typed, and the file the save dialog hands back.
struct TypedName {
    const char* Name;
    const char* Typed;
    const char* Chosen;
};

const TypedName TypedNames[] = {
    {"NoExtension", "plain", "plain.png"},
    {"AnotherDot", "seahorse.view", "seahorse.view.png"},
    {"CapitalExtension", "Upper.PNG", "Upper.PNG"},
    {"TrailingDot", "dotted.", "dotted.png"},
};

TEST_F(FileDialogTest, ANameForAPictureEndsInItsExtension) {
    for (const TypedName& t : TypedNames) {
        SCOPED_TRACE(t.Name);
        EXPECT_EQ(Ask(true, In("start.png"),
                      [&](QFileDialog* d) { TypeAndReturn(d, QString::fromUtf8(t.Typed)); }),
                  In(t.Chosen));
        EXPECT_TRUE(MessageBoxes.empty()) << MessageBoxes.front().Text;
    }
}

// A name of another kind of picture would get PNG data under it: the dialog says so, puts the
// PNG name in the box and stays for the user to choose again.
TEST_F(FileDialogTest, ANameOfAnotherKindOfPictureIsRefusedWithAWordAndCorrected) {
    for (const char* typed : {"pic.jpg", "pic.JPEG", "pic.gif", "pic.bmp"}) {
        SCOPED_TRACE(typed);
        MessageBoxes.clear();
        bool stayed = false;
        QString corrected;
        const std::string chosen = Ask(true, In("start.png"), [&](QFileDialog* d) {
            TypeAndReturn(d, QString::fromUtf8(typed));
            stayed = OpenDialog() == d && d->isVisible();
            corrected = NameInBox(d);
            if (stayed) {
                TypeAndReturn(d, corrected);
            }
        });
        EXPECT_TRUE(stayed) << "the dialog took the name";
        EXPECT_EQ(corrected.toStdString(), "pic.png");
        ASSERT_EQ(MessageBoxes.size(), 1u);
        EXPECT_NE(MessageBoxes[0].Text.find(typed), std::string::npos) << MessageBoxes[0].Text;
        EXPECT_NE(MessageBoxes[0].Text.find("pic.png"), std::string::npos) << MessageBoxes[0].Text;
        EXPECT_EQ(chosen, In("pic.png"));
    }
}

// Every column of the list shows its texts whole: the size, the type and the date of each
// file, and the names.
TEST_F(FileDialogTest, TheColumnsReadWhole) {
    QFile file(QString::fromStdString(In("a-fairly-long-name-of-a-picture.png")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(26 * 1024 + 300, 'x'));
    file.close();
    ASSERT_TRUE(QDir(Folder.path()).mkpath("pictures"));

    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "save" : "open");
        Ask(save, In("start.png"), [&](QFileDialog* d) {
            auto* view = d->findChild<QTreeView*>("treeView");
            auto* model = d->findChild<QFileSystemModel*>();
            ASSERT_NE(view, nullptr);
            ASSERT_NE(model, nullptr);
            QElapsedTimer clock;
            clock.start();
            // The folder is read on a thread of its own.
            while (model->rowCount(view->rootIndex()) < 2 && clock.elapsed() < 5000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            }
            ASSERT_GE(model->rowCount(view->rootIndex()), 2) << "the folder was not read";
            QTest::qWait(50);
            QHeaderView* header = view->header();
            int shown = 0;
            for (int column = 0; column < header->count(); ++column) {
                if (header->isSectionHidden(column)) {
                    continue;
                }
                shown += header->sectionSize(column);
                EXPECT_GE(header->sectionSize(column),
                          static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column))
                    << "column " << column << " cuts its texts";
                EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column))
                    << "column " << column << " cuts its title";
            }
            EXPECT_LE(shown, view->viewport()->width()) << "the columns run past the list";
            d->reject();
        });
    }
}

// The dialog that comes back after a write to /proc failed opens there, among files that cannot all
// be read (/proc/kmsg waits for ever): it lists them and stays answerable. A watchdog ends the test
// when it does not.
TEST_F(FileDialogTest, ADialogAmongFilesThatCannotBeReadStaysAnswerable) {
    if (!QFileInfo::exists(QStringLiteral("/proc/kmsg"))) {
        GTEST_SKIP() << "no /proc/kmsg here";
    }
    std::atomic<bool> answered{false};
    std::thread watchdog([&answered] {
        for (int i = 0; i < 300 && !answered; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!answered) {
            std::fprintf(stderr, "the dialog in /proc stopped answering\n");
            std::abort();
        }
    });
    int listed = 0;
    Ask(true, "/proc/x.png", [&](QFileDialog* d) {
        auto* view = d->findChild<QTreeView*>("treeView");
        auto* model = d->findChild<QFileSystemModel*>();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(model, nullptr);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 3000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        listed = model->rowCount(view->rootIndex());
        EXPECT_EQ(d->directory().absolutePath().toStdString(), "/proc");
        EXPECT_EQ(NameInBox(d).toStdString(), "x.png");
        d->reject();
    });
    answered = true;
    watchdog.join();
    EXPECT_GT(listed, 10) << "the folder was not listed";
}

} // namespace
