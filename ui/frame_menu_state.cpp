// The states of the frame's menu items, set as a popup opens: the commands that act on a child
// are grey while no child is open, since they would do nothing.

#include "resources/resource.h"
#include "ui/my_mdi_frame.h"

namespace {

// Every command that needs a child to act on and nothing more: the child's own and the
// arrangements of the children. A command added to the menu for the active child belongs here,
// unless it has a state of its own besides: Back and Forward follow the active child's history
// and are grey with no child active (child_history.cpp).
constexpr UINT CommandsNeedingAChild[] = {
    CM_CALCULATE,  CM_SETTYPE,   CM_SAVEIMAGE,  CM_RED,         CM_BLUE,
    CM_REDBLUE,    CM_STRIPES,   CM_CYCLE,      CM_STOPCYCLE,   CM_ACCURACY1,
    CM_ACCURACY2,  CM_ACCURACY3, CM_ACCURACY4,  CM_ACCURACY5,   CM_CALCALLPOINTS,
    CM_MDICASCADE, CM_MDITILE,   CM_MDIARRANGE, CM_MDICLOSEALL,
};

} // namespace

void TMyMDIFrame::WMInitMenuPopup(TMessage&) {
    const UINT state = CountChildren() > 0 ? MF_ENABLED : MF_GRAYED;
    const HMENU menu = GetMenu(HWindow);
    for (UINT command : CommandsNeedingAChild) {
        EnableMenuItem(menu, command, MF_BYCOMMAND | state);
    }
}
