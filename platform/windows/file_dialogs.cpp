#include "platform/test_seams.h"
#include "platform/windows/message_dispatch.h"
#include "platform/windows/window_registry.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QTreeView>
#include <algorithm>
#include <cstring>

namespace {

TestSeams::FileDialogHandler& Replacement() {
    static TestSeams::FileDialogHandler handler;
    return handler;
}

// "Description\0pattern\0...\0" as Qt's "Description (pattern);;..."; the pattern is shown
// in the description already, as the program writes it.
QString QtFilter(const char* filter) {
    QStringList parts;
    for (const char* p = filter; p != nullptr && *p != 0;) {
        const char* pattern = p + std::strlen(p) + 1;
        if (*pattern == 0) {
            break;
        }
        parts << QString::fromUtf8(p);
        p = pattern + std::strlen(pattern) + 1;
    }
    return parts.join(QStringLiteral(";;"));
}

// The folder of the file last chosen in either dialog, for as long as the program runs: a name
// without a folder starts there, as on the system the dialogs were designed for.
QString& LastFolder() {
    static QString folder;
    return folder;
}

// The name a save dialog hands back for a typed one: with the request's extension added unless
// it has it already (in any case). A name whose extension is that of another file of the same
// kind (a JPEG name for a PNG picture) would get data of one kind under the name of another:
// then refused gets the name with the extension corrected, and the dialog says so.
QString NameWithExtension(const QString& typed, const QString& extension, bool& refused,
                          QString& named) {
    QString name = typed;
    while (name.endsWith(QLatin1Char('.'))) {
        name.chop(1);
    }
    const QString suffix = QFileInfo(name).suffix();
    refused = false;
    if (suffix.compare(extension, Qt::CaseInsensitive) == 0) {
        return name;
    }
    const QMimeDatabase types;
    const QMimeType given = types.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    const QMimeType wanted =
        types.mimeTypeForFile(QStringLiteral("x.") + extension, QMimeDatabase::MatchExtension);
    const auto kind = [](const QMimeType& type) {
        return type.name().section(QLatin1Char('/'), 0, 0);
    };
    if (!suffix.isEmpty() && !given.isDefault() && !wanted.isDefault() && given != wanted &&
        kind(given) == kind(wanted)) {
        refused = true;
        named = given.comment();
        return QFileInfo(name).completeBaseName() + QLatin1Char('.') + extension;
    }
    return name + QLatin1Char('.') + extension;
}

// The type column from the names alone: Qt's own look into each file would block for good on a
// file such as /proc/kmsg, and the dialog with it.
class TypesByName : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override {
        if (info.isDir()) {
            return QFileIconProvider::type(info);
        }
        return Types.mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
    }

private:
    QMimeDatabase Types;
};

// A save dialog that ends only on a name with the request's extension (NameWithExtension).
class SaveDialog : public QFileDialog {
public:
    SaveDialog(QWidget* parent, const OPENFILENAME& request)
        : QFileDialog(parent,
                      QString::fromUtf8(request.lpstrTitle != nullptr ? request.lpstrTitle : "")),
          Owner(request.hwndOwner),
          Extension(QString::fromUtf8(request.lpstrDefExt != nullptr ? request.lpstrDefExt : "")) {}

    void accept() override {
        const QString chosen = selectedFiles().value(0);
        if (Extension.isEmpty() || chosen.isEmpty() || QFileInfo(chosen).isDir()) {
            QFileDialog::accept();
            return;
        }
        const QString typed = QFileInfo(chosen).fileName();
        bool refused = false;
        QString named;
        const QString name = NameWithExtension(typed, Extension, refused, named);
        const QString folder = QFileInfo(chosen).absolutePath();
        SetName(folder == directory().absolutePath() ? name : QDir(folder).filePath(name));
        if (refused) {
            const QString text =
                QStringLiteral("\"%1\" is a name for a %2, but the picture is saved as a %3 "
                               "file.\nThe name is now \"%4\": choose Save to save it so.")
                    .arg(typed, named, Extension.toUpper(), name);
            MessageBox(Owner, text.toUtf8().constData(), windowTitle().toUtf8().constData(),
                       MB_ICONINFORMATION | MB_OK);
            return;
        }
        QFileDialog::accept();
    }

private:
    // The name in the dialog's name box: selectFile leaves a box that has the focus as it is.
    void SetName(const QString& name) {
        if (auto* box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            box->setText(name);
        } else {
            selectFile(name);
        }
    }

    HWND Owner;
    QString Extension;
};

// The list's columns as wide as their texts once the folder is read, and the dialog as wide as
// the columns: no size, type or date is cut.
void FitColumns(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (view == nullptr || model == nullptr) {
        return;
    }
    const auto fit = [&dialog, view] {
        QHeaderView* header = view->header();
        int total = 0;
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column)) {
                continue;
            }
            const int wanted =
                std::max(static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column),
                         header->sectionSizeHint(column));
            if (header->sectionSize(column) < wanted) {
                header->resizeSection(column, wanted);
            }
            total += header->sectionSize(column);
        }
        if (const int missing = total - view->viewport()->width(); missing > 0) {
            dialog.resize(dialog.width() + missing, dialog.height());
        }
    };
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, fit, Qt::QueuedConnection);
}

bool AskWithDialog(const OPENFILENAME& request, bool save, std::string& file) {
    WindowRecord* record = LookupWindow(request.hwndOwner);
    QWidget* parent =
        record != nullptr && record->Outer != nullptr ? record->Outer->window() : nullptr;
    TypesByName types;
    SaveDialog dialog(parent, request);
    dialog.setIconProvider(&types);
    // The same dialog on every desktop, so that its keys are the same everywhere.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, (request.Flags & OFN_OVERWRITEPROMPT) == 0);
    dialog.setNameFilter(QtFilter(request.lpstrFilter));
    if (request.lpstrDefExt != nullptr) {
        dialog.setDefaultSuffix(QString::fromUtf8(request.lpstrDefExt));
    }
    const QString start = QFile::decodeName(file.c_str());
    if (!start.contains(QLatin1Char('/')) && !LastFolder().isEmpty()) {
        dialog.setDirectory(LastFolder());
    }
    if (!start.isEmpty()) {
        dialog.selectFile(start);
    }
    FitColumns(dialog);
    const QFontMetrics metrics(dialog.font());
    dialog.resize(std::max(dialog.width(), metrics.averageCharWidth() * 110), dialog.height());
    int result = 0;
    {
        NestedLoopScope nested;
        result = dialog.exec();
    }
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    const QString chosen = dialog.selectedFiles().first();
    LastFolder() = QFileInfo(chosen).absolutePath();
    file = QFile::encodeName(chosen).toStdString();
    return true;
}

BOOL AskForFile(OPENFILENAME* request, bool save) {
    if (request == nullptr || request->lpstrFile == nullptr || request->nMaxFile == 0) {
        return FALSE;
    }
    std::string file(request->lpstrFile, strnlen(request->lpstrFile, request->nMaxFile));
    const std::string title = request->lpstrTitle != nullptr ? request->lpstrTitle : "";
    const bool chosen = Replacement() ? Replacement()(request->hwndOwner, save, title, file)
                                      : AskWithDialog(*request, save, file);
    if (!chosen || file.size() + 1 > request->nMaxFile) {
        return FALSE;
    }
    std::memcpy(request->lpstrFile, file.c_str(), file.size() + 1);
    return TRUE;
}

} // namespace

void TestSeams::SetFileDialogHandler(FileDialogHandler handler) {
    Replacement() = std::move(handler);
}

BOOL GetOpenFileName(OPENFILENAME* request) {
    return AskForFile(request, false);
}

BOOL GetSaveFileName(OPENFILENAME* request) {
    return AskForFile(request, true);
}
