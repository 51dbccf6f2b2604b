/*
 * Turns system colour numbers into window-class background brushes and back, and picks a colour
 * for each from the Qt application's palette.
 */
#include "platform/windows/system_colors.h"

#include <QApplication>
#include <QPalette>

namespace {

constexpr int LastSystemColor = 30;

} // namespace

HBRUSH SystemColorBrush(int colorIndex) {
    return reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(colorIndex + 1));
}

int SystemColorIndex(HBRUSH brush) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(brush);
    // A null brush is 0 and so gives -1; brush 6 gives index 5.
    if (value >= 1 && value <= LastSystemColor + 1) {
        return static_cast<int>(value) - 1;
    }
    return -1;
}

COLORREF SystemColor(int colorIndex) {
    QColor color = Qt::white;
    if (QGuiApplication::instance() != nullptr) {
        const QPalette palette = QGuiApplication::palette();
        // COLOR_WINDOW alone takes the palette's Base; other indexes share its Window colour.
        color = colorIndex == COLOR_WINDOW ? palette.color(QPalette::Base)
                                           : palette.color(QPalette::Window);
    }
    return RGB(static_cast<BYTE>(color.red()), static_cast<BYTE>(color.green()),
               static_cast<BYTE>(color.blue()));
}
