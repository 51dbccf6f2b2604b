#pragma once

#include "platform/owl.h"

// The modeless "Working..." box shown while a rendering runs. It takes no part in its own
// set-up and answers no command: Calculate closes it when the rendering returns.
class TStopDialog : public TDialog {
public:
    TStopDialog(TWindowsObject* parent, const char* resourceName);

    bool Respond(TResponseRange range, UINT id, TMessage& msg) override;

    void WMCommand(TMessage& msg);
    void WMInitDialog(TMessage& msg);
};
