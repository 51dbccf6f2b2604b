#include "platform/windows/mdi_child.h"

#include "platform/windows/client_area.h"
#include "platform/windows/cursors.h"
#include "platform/windows/frame_window.h"
#include "platform/windows/mdi_client.h"
#include "platform/windows/mdi_icons.h"
#include "platform/windows/window_creation.h"
#include "platform/windows/window_lifetime.h"

#include <QCloseEvent>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <algorithm>

ChildFrame::ChildFrame(HWND window) : Window(window) {
    TagWidget(this, window);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

// QMdiSubWindow's destructor still reports a last change of state, when this is no longer a
// ChildFrame for the icons' handler to read; the area places the icons again once it has gone.
ChildFrame::~ChildFrame() {
    QObject::disconnect(IconFollower);
}

// The title bar as the frame lays it out: inside a border of four pixels, as high as the style's
// title bars.
bool ChildFrame::HasCloseBoxAt(const QPoint& point) const {
    if (isMaximized()) {
        return false; // its buttons then stand in the frame's menu bar
    }
    QStyleOptionTitleBar option;
    option.initFrom(this);
    option.subControls = QStyle::SC_All;
    option.titleBarFlags = windowFlags();
    option.titleBarState = windowState();
    const int border = (windowFlags() & Qt::FramelessWindowHint) ? 0 : 4;
    const int height = style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, this);
    option.rect = QRect(border, border, width() - 2 * border, height);
    return style()->hitTestComplexControl(QStyle::CC_TitleBar, &option, point, this) ==
           QStyle::SC_TitleBarCloseButton;
}

void ChildFrame::closeEvent(QCloseEvent* event) {
    event->ignore();
    RequestClose(Window);
}

namespace {

// The default place of a new child: one title bar lower and further right than the newest child
// still open, or the top left when there is none or it would not fit there.
QPoint DefaultPlace(HWND frame, const ChildFrame* sub) {
    const QSize room = FrameWindowOf(frame)->Area->viewport()->size();
    const int step = std::max(1, sub->contentsMargins().top());
    const std::vector<HWND> children = MdiChildren(frame);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const QWidget* last = LookupWindow(*it)->Outer;
        if (*it == sub->Window || last == nullptr || last->isMinimized()) {
            continue;
        }
        const QPoint place = last->pos() + QPoint(step, step);
        if (place.x() + sub->width() <= room.width() &&
            place.y() + sub->height() <= room.height()) {
            return place;
        }
        break;
    }
    return {0, 0};
}

} // namespace

bool CreateMdiChildWindow(TWindow* child, HWND frame, HWND mdiClient, std::string& error) {
    FrameWindow* window = FrameWindowOf(frame);
    if (window == nullptr || window->Area == nullptr || mdiClient == 0) {
        error = "The frame has no MDI client to hold the child.";
        return false;
    }
    const WNDCLASS windowClass = WindowClassOf(child);
    WindowRecord& record = StartWindow(child, WindowKind::MdiChild, mdiClient);
    const HWND handle = record.Handle;
    auto* sub = new ChildFrame(handle);
    auto* client = new ClientArea(handle, sub);
    sub->setWidget(client);
    record.Outer = sub;
    record.Client = client;
    record.Presenter = client;
    record.Class = windowClass;
    sub->setWindowTitle(QString::fromStdString(child->Title));
    sub->setWindowIcon(windowClass.hIcon != nullptr ? windowClass.hIcon->Icon : QIcon());
    window->Area->addSubWindow(sub);
    FollowIconOf(window->Area, sub);
    const TWindowAttr& attr = child->Attr;
    const QSize room = window->Area->viewport()->size();
    sub->resize(attr.W == CW_USEDEFAULT ? room.width() * 2 / 3 : LogicalFromProgram(attr.W),
                attr.H == CW_USEDEFAULT ? room.height() * 2 / 3 : LogicalFromProgram(attr.H));
    if (attr.X != CW_USEDEFAULT && attr.Y != CW_USEDEFAULT) {
        sub->move(LogicalFromProgram(attr.X), LogicalFromProgram(attr.Y));
    } else {
        sub->move(DefaultPlace(frame, sub));
    }
    if (!FinishCreate(handle, error)) {
        return false;
    }
    sub->show();
    if (LookupWindow(handle) != nullptr) {
        window->Area->setActiveSubWindow(sub);
        SyncMdiActivation(frame);
    }
    RefreshChildList(frame);
    return true;
}
