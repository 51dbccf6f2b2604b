#include "platform/test_seams.h"
#include "platform/windows/message_dispatch.h"
#include "platform/windows/window_registry.h"

#include <QFile>
#include <QFileDialog>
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

bool AskWithDialog(const OPENFILENAME& request, bool save, std::string& file) {
    WindowRecord* record = LookupWindow(request.hwndOwner);
    QWidget* parent =
        record != nullptr && record->Outer != nullptr ? record->Outer->window() : nullptr;
    QFileDialog dialog(parent,
                       QString::fromUtf8(request.lpstrTitle != nullptr ? request.lpstrTitle : ""));
    // The same dialog on every desktop, so that its keys are the same everywhere.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, (request.Flags & OFN_OVERWRITEPROMPT) == 0);
    dialog.setNameFilter(QtFilter(request.lpstrFilter));
    if (request.lpstrDefExt != nullptr) {
        dialog.setDefaultSuffix(QString::fromUtf8(request.lpstrDefExt));
    }
    if (!file.empty()) {
        dialog.selectFile(QFile::decodeName(file.c_str()));
    }
    int result = 0;
    {
        NestedLoopScope nested;
        result = dialog.exec();
    }
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    file = QFile::encodeName(dialog.selectedFiles().first()).toStdString();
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
