#include "platform/test_seams.h"
#include "platform/windows/file_drops.h"
#include "platform/windows/window_registry.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

// The widget a drag over that point of the top-level window reaches: the one under it, or its
// nearest ancestor inside the window that accepts drops; null when none does.
QWidget* DropTarget(QWidget* top, QPoint at) {
    QWidget* target = top->childAt(at);
    if (target == nullptr) {
        target = top;
    }
    while (!target->isWindow() && !target->acceptDrops()) {
        target = target->parentWidget();
    }
    return target->acceptDrops() ? target : nullptr;
}

} // namespace

bool TestSeams::DropInput(HWND window, int x, int y, const std::vector<std::string>& files,
                          const std::string& text) {
    WindowRecord* record = LookupWindow(window);
    QWidget* client = record == nullptr           ? nullptr
                      : record->Client != nullptr ? record->Client.data()
                                                  : record->Outer.data();
    if (client == nullptr) {
        return false;
    }
    QWidget* top = client->window();
    const qreal ratio = client->devicePixelRatioF();
    const QPoint at = client->mapTo(top, QPointF(x / ratio, y / ratio).toPoint());
    QWidget* target = DropTarget(top, at);
    if (target == nullptr) {
        return false;
    }
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& file : files) {
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(file)));
    }
    if (!urls.isEmpty()) {
        data.setUrls(urls);
    }
    if (!text.empty()) {
        data.setText(QString::fromStdString(text));
    }
    // A file manager offers a copy and a move; the window system sends the entry, one move
    // over the point, then the drop.
    const QPoint there = target->mapFrom(top, at);
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(there, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDragMoveEvent move(there, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    if (!move.isAccepted()) {
        return false;
    }
    QDropEvent drop(QPointF(there), offered, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted() && drop.dropAction() != Qt::MoveAction;
}
