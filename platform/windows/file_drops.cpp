#include "platform/windows/file_drops.h"

#include "platform/windows/message_dispatch.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/window_registry.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <memory>

namespace {

int LiveDrops = 0;

constexpr const char* FilterName = "vortiluxFileDrops";

const QEvent::Type DroppedFilesType = static_cast<QEvent::Type>(QEvent::registerEventType());

// The local files a drag carries, in its order; a web address or a text is no file.
std::vector<std::string> LocalFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (data == nullptr || !data->hasUrls()) {
        return files;
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) {
            files.push_back(url.toLocalFile().toStdString());
        }
    }
    return files;
}

// As with any other input: nothing while a handler works, a modal box is up or a menu is open.
bool TakesInputNow() {
    return !InputHeld() && !HandlerRunning() && QApplication::activeModalWidget() == nullptr &&
           QApplication::activePopupWidget() == nullptr;
}

// Takes the drag as a copy (or a link), never as a move: the dragging program must not delete
// the files it hands over.
bool TakeDrag(QDropEvent* drag) {
    if (!TakesInputNow() || LocalFiles(drag->mimeData()).empty()) {
        drag->ignore();
        return false;
    }
    const Qt::DropActions offered = drag->possibleActions();
    if (offered & Qt::CopyAction) {
        drag->setDropAction(Qt::CopyAction);
    } else if (offered & Qt::LinkAction) {
        drag->setDropAction(Qt::LinkAction);
    } else {
        drag->ignore();
        return false;
    }
    drag->accept();
    return true;
}

// A drop on its way to the window; freed with the event when the window has gone first.
class DroppedFilesEvent : public QEvent {
public:
    DroppedFilesEvent(HWND window, std::unique_ptr<HDROP__> drop)
        : QEvent(DroppedFilesType), Window(window), Drop(std::move(drop)) {}

    const HWND Window;
    std::unique_ptr<HDROP__> Drop;
};

class FileDropFilter : public QObject {
public:
    FileDropFilter(QWidget* widget, HWND window) : QObject(widget), Window(window) {
        setObjectName(FilterName);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::DragEnter || type == QEvent::DragMove) {
            TakeDrag(static_cast<QDropEvent*>(event));
            return true;
        }
        if (type == QEvent::DragLeave) {
            return true;
        }
        if (type == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            if (TakeDrag(drop)) {
                auto handed = std::make_unique<HDROP__>();
                handed->Files = LocalFiles(drop->mimeData());
                // Delivered once the drop is over, as a posted message is, so that what the
                // program does with the files (a message box, a rendering) keeps neither the
                // dragging program nor the drop waiting.
                QueueMessage(MSG{Window, 0, 0, 0},
                             std::make_unique<DroppedFilesEvent>(Window, std::move(handed)),
                             watched);
            }
            return true;
        }
        if (type == DroppedFilesType) {
            auto* dropped = static_cast<DroppedFilesEvent*>(event);
            if (IsWindow(dropped->Window)) {
                SendToWindow(dropped->Window, WM_DROPFILES,
                             reinterpret_cast<WPARAM>(dropped->Drop.release()), 0);
            }
            return true;
        }
        return false;
    }

private:
    const HWND Window;
};

} // namespace

HDROP__::HDROP__() {
    ++LiveDrops;
}

HDROP__::~HDROP__() {
    --LiveDrops;
}

int LiveDropCount() {
    return LiveDrops;
}

void DragAcceptFiles(HWND window, BOOL accept) {
    WindowRecord* record = LookupWindow(window);
    QWidget* widget = record != nullptr ? record->Outer.data() : nullptr;
    if (widget == nullptr) {
        return;
    }
    auto* filter = widget->findChild<QObject*>(FilterName, Qt::FindDirectChildrenOnly);
    if (accept && filter == nullptr) {
        widget->installEventFilter(new FileDropFilter(widget, window));
    } else if (!accept && filter != nullptr) {
        delete filter;
    }
    widget->setAcceptDrops(accept != FALSE);
}

UINT DragQueryFile(HDROP drop, UINT index, char* file, UINT room) {
    if (drop == nullptr) {
        return 0;
    }
    if (index == 0xFFFFFFFFu) {
        return static_cast<UINT>(drop->Files.size());
    }
    if (index >= drop->Files.size()) {
        return 0;
    }
    const std::string& path = drop->Files[index];
    if (file != nullptr && room > 0) {
        const std::size_t copied = std::min<std::size_t>(path.size(), room - 1);
        std::memcpy(file, path.data(), copied);
        file[copied] = '\0';
    }
    return static_cast<UINT>(path.size());
}

void DragFinish(HDROP drop) {
    delete drop;
}
