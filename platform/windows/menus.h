#pragma once

// Inside the platform layer: a frame's menu bar built from a MENU resource, with the check
// marks the program sets by command.

#include "platform/resources/resource_script.h"
#include "platform/win_api.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <map>
#include <vector>

struct HMENU__ {
    QPointer<QMenuBar> Bar;
    std::vector<QPointer<QMenu>> Popups; // the bar's popups, in the script's order

    struct Item {
        QPointer<QAction> Action;
        bool Checked = false;
    };
    std::map<UINT, Item> Items;
};

// Builds the frame's menu bar; a chosen item is routed as a command of the frame.
void BuildMenuBar(QMainWindow* window, HWND frame, const MenuResource& resource, HMENU__& menu);
// The check mark of an item, as the program set it.
void SetItemChecked(HMENU__::Item& item, bool checked);
