#include "platform/windows/frame_window.h"

#include "platform/resources/resource_access.h"
#include "platform/windows/cursors.h"
#include "platform/windows/mdi_client.h"
#include "platform/windows/menus.h"
#include "platform/windows/window_creation.h"
#include "platform/windows/window_lifetime.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <algorithm>

namespace {

// A first frame of three quarters of the screen, never larger than the screen, and never so small
// that the Options dialog (about 400 x 260 pixels with its offset), opened over a child near the
// top left, leaves the frame.
constexpr int LeastFrameWidth = 640;
constexpr int LeastFrameHeight = 480;

int FirstFrameLength(int available, int least) {
    return std::min(available, std::max(available * 3 / 4, least));
}

} // namespace

FrameWindow::FrameWindow(HWND window) : Window(window), Menu(std::make_unique<HMENU__>()) {
    TagWidget(this, window);
}

FrameWindow::~FrameWindow() = default;

void FrameWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    RequestClose(Window);
}

FrameWindow* FrameWindowOf(HWND frame) {
    WindowRecord* record = LookupWindow(frame);
    if (record == nullptr || record->Kind != WindowKind::Frame) {
        return nullptr;
    }
    return dynamic_cast<FrameWindow*>(record->Outer.data());
}

HWND FrameOf(HWND window) {
    WindowRecord* record = LookupWindow(window);
    while (record != nullptr) {
        switch (record->Kind) {
        case WindowKind::Frame:
            return record->Handle;
        case WindowKind::MdiClient:
        case WindowKind::MdiChild:
            record = LookupWindow(record->Owner);
            break;
        default:
            return 0;
        }
    }
    return 0;
}

bool CreateFrameWindow(TMDIFrame* frame, std::string& error) {
    const MenuResource* menu = nullptr;
    if (!frame->MenuName().empty()) {
        menu = LayerResources().FindMenu(frame->MenuName());
        if (menu == nullptr) {
            error = "The menu \"" + frame->MenuName() + "\" is not among the program's resources.";
            return false;
        }
    }
    const WNDCLASS windowClass = WindowClassOf(frame);
    WindowRecord& record = StartWindow(frame, WindowKind::Frame, 0);
    const HWND handle = record.Handle;
    auto* window = new FrameWindow(handle);
    record.Outer = window;
    record.Class = windowClass;
    if (menu != nullptr) {
        BuildMenuBar(window, handle, *menu, *window->Menu);
    }
    window->setWindowTitle(QString::fromStdString(frame->Title));
    if (windowClass.hIcon != nullptr) {
        window->setWindowIcon(windowClass.hIcon->Icon);
    }
    // Dialogs, message boxes and the help window carry the program's icon too: the installed
    // artwork at every size, else the frame's own.
    QApplication::setWindowIcon(
        QIcon::fromTheme(QGuiApplication::desktopFileName(), window->windowIcon()));
    const QRect room = window->screen()->availableGeometry();
    const TWindowAttr& attr = frame->Attr;
    window->resize(attr.W == CW_USEDEFAULT ? FirstFrameLength(room.width(), LeastFrameWidth)
                                           : LogicalFromProgram(attr.W),
                   attr.H == CW_USEDEFAULT ? FirstFrameLength(room.height(), LeastFrameHeight)
                                           : LogicalFromProgram(attr.H));
    if (attr.X != CW_USEDEFAULT && attr.Y != CW_USEDEFAULT) {
        window->move(LogicalFromProgram(attr.X), LogicalFromProgram(attr.Y));
    } else {
        // Centred; a window manager may still place it as it likes.
        window->move(room.x() + (room.width() - window->width()) / 2,
                     room.y() + (room.height() - window->height()) / 2);
    }
    if (!FinishCreate(handle, error)) {
        return false;
    }
    window->show();
    SyncMdiActivation(handle);
    RefreshChildList(handle);
    return true;
}
