/*
 * Shows the program's message boxes and returns the answer. A handler set through TestSeams
 * answers first; without one, a process that has no QApplication gets the text on stderr, and
 * otherwise a QMessageBox runs over the owner's window. Both of those return IDOK, so another
 * answer can come only from the handler.
 */
#include "platform/test_seams.h"
#include "platform/windows/message_dispatch.h"
#include "platform/windows/modal_dialogs.h"
#include "platform/windows/window_registry.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace {

TestSeams::MessageBoxHandler& Replacement() {
    static TestSeams::MessageBoxHandler handler;
    return handler;
}

QMessageBox::Icon IconOf(UINT type) {
    if (type & MB_ICONHAND) {
        return QMessageBox::Critical;
    }
    if (type & MB_ICONINFORMATION) {
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void TestSeams::SetMessageBoxHandler(MessageBoxHandler handler) {
    Replacement() = std::move(handler);
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    const std::string body = text != nullptr ? text : "";
    const std::string title = caption != nullptr ? caption : "Error";
    if (Replacement()) {
        return Replacement()(owner, body, title, type);
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
        return IDOK;
    }
    WindowRecord* record = LookupWindow(owner);
    QWidget* parent =
        record != nullptr && record->Outer != nullptr ? record->Outer->window() : nullptr;
    QMessageBox box(IconOf(type), QString::fromUtf8(title.c_str()), QString::fromUtf8(body.c_str()),
                    QMessageBox::Ok, parent);
    // Qt would otherwise guess the format, and a body holding "<b>" could lose it as markup.
    box.setTextFormat(Qt::PlainText);
    {
        // Sets the handler depth to zero while the box is open, so messages are delivered even
        // when a handler opened it.
        NestedLoopScope nested;
        box.exec();
    }
    ReactivateOwner(parent);
    return IDOK;
}
