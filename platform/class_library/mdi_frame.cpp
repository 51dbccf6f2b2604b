/*
 * Gives a frame window its MDI client and handles the standard commands for its children.
 * SetupWindow makes the client object and its window; arranging, tiling and cascading go to the
 * window layer by the frame's handle, while closing and creating work through the child objects.
 * Frame and client point at each other, and the client's destructor clears the frame's pointer.
 */
#include "platform/owl.h"
#include "platform/windows/frame_window.h"
#include "platform/windows/mdi_arrangements.h"
#include "platform/windows/mdi_client.h"
#include "platform/windows/window_registry.h"

#include <vector>

namespace {

constexpr TResponseEntry<TMDIFrame> FrameTable[] = {
    OnCommand(CM_MDIARRANGE, &TMDIFrame::CMArrangeIcons),
    OnCommand(CM_MDITILE, &TMDIFrame::CMTileChildren),
    OnCommand(CM_MDICASCADE, &TMDIFrame::CMCascadeChildren),
    OnCommand(CM_MDICLOSEALL, &TMDIFrame::CMCloseChildren),
    OnCommand(CM_MDICREATE, &TMDIFrame::CMCreateChild),
};

} // namespace

TMDIFrame::TMDIFrame(const char* title, const char* menuName)
    : TWindow(nullptr, title), Menu(menuName != nullptr ? menuName : "") {}

void TMDIFrame::GetWindowClass(WNDCLASS& windowClass) {
    TWindow::GetWindowClass(windowClass);
}

bool TMDIFrame::Create(std::string& error) {
    return CreateFrameWindow(this, error);
}

void TMDIFrame::SetupWindow() {
    TWindow::SetupWindow();
    // The client's constructor enters it in ChildList; taking it out keeps it from CanClose and
    // ForEach, but its Parent stays set for Create and the destructor.
    auto* client = new TMDIClient(this);
    RemoveChild(client); // the client is no child in the program's sense: it is not counted
    std::string error;
    if (client->Create(error)) {
        ClientWnd = client;
    } else {
        delete client;
        ClientWnd = nullptr;
    }
}

TWindowsObject* TMDIFrame::CreateChild() {
    TApplication* application = GetApplication();
    if (application == nullptr) {
        return nullptr;
    }
    return application->MakeWindow(new TWindow(this, "MDI Child"));
}

bool TMDIFrame::Respond(TResponseRange range, UINT id, TMessage& msg) {
    return RespondFrom(this, FrameTable, range, id, msg) || TWindow::Respond(range, id, msg);
}

void TMDIFrame::CMArrangeIcons(TMessage&) {
    ArrangeMdiIcons(HWindow);
}

void TMDIFrame::CMTileChildren(TMessage&) {
    TileMdiChildren(HWindow);
}

void TMDIFrame::CMCascadeChildren(TMessage&) {
    CascadeMdiChildren(HWindow);
}

void TMDIFrame::CMCloseChildren(TMessage&) {
    // References are held because a child's CanClose or Destroy may delete other children.
    std::vector<TObjectRef<TWindowsObject>> children;
    for (HWND child : MdiChildren(HWindow)) {
        children.emplace_back(LookupWindow(child)->Object);
    }
    // All are asked before one is destroyed: if the second of three refuses, the first stays open
    // too.
    for (const auto& child : children) {
        if (child && !child->CanClose()) {
            return;
        }
    }
    for (const auto& child : children) {
        if (child) {
            child->Destroy();
        }
    }
}

void TMDIFrame::CMCreateChild(TMessage&) {
    CreateChild();
}

TMDIClient::TMDIClient(TMDIFrame* frame) : TWindow(frame, "") {}

TMDIClient::~TMDIClient() {
    // The cast gives null once the frame's own destructor has finished and only its base part is
    // left, so ClientWnd is then not touched.
    if (auto* frame = dynamic_cast<TMDIFrame*>(Parent)) {
        frame->ClientWnd = nullptr;
    }
}

bool TMDIClient::Create(std::string& error) {
    auto* frame = dynamic_cast<TMDIFrame*>(Parent);
    return CreateMdiClientWindow(this, frame != nullptr ? frame->HWindow : 0, error);
}
