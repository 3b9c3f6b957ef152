/*
 * Switches the reader between its normal layout and reading on the whole screen. Entering hides
 * the window header, lifts the toolbar out of the panel's column, makes the top-level window full
 * screen, watches the panel for being hidden and starts a timer that polls the pointer. Leaving
 * undoes the same steps and does nothing when full screen is already off. On each tick, pointerAt
 * decides whether the toolbar shows over the page.
 */
#include "reader/ReaderFullScreen.h"

#include "bridge/LibraryWindow.h"
#include "reader/ReaderPanel.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>

namespace {
// The rows at the top of the screen that call the toolbar, and the room below it that keeps it.
constexpr int TopEdge = 2;
constexpr int BelowToolbar = 24;
} // namespace

ReaderFullScreen::ReaderFullScreen(ReaderPanel &panel, LibraryWindow &window, QObject *parent)
    : QObject(parent), panel(panel), window(window) {
    // Polling the global cursor position every 100 ms sees the pointer wherever it is, without
    // mouse-move events having to reach the panel.
    pointerWatch.setInterval(100);
    connect(&pointerWatch, &QTimer::timeout, this,
            [this] { pointerAt(this->panel.mapFromGlobal(QCursor::pos())); });
}

void ReaderFullScreen::toggle() {
    if (on)
        leave();
    else
        enter();
}

void ReaderFullScreen::enter() {
    on = true;
    QWidget *top = panel.window();
    window.setHeaderVisible(false);
    panel.setToolbarOverPages(true);
    top->setWindowState(top->windowState() | Qt::WindowFullScreen);
    panel.installEventFilter(this);
    pointerWatch.start();
}

void ReaderFullScreen::leave() {
    // Escape, F11 and the panel being hidden can all arrive while full screen is off; this guard
    // leaves the window state untouched then.
    if (!on)
        return;
    on = false;
    pointerWatch.stop();
    QWidget *top = panel.window();
    panel.removeEventFilter(this);
    panel.setToolbarOverPages(false);
    window.setHeaderVisible(true);
    top->setWindowState(top->windowState() & ~Qt::WindowFullScreen);
}

void ReaderFullScreen::pointerAt(QPoint at) {
    if (!on)
        return;
    QWidget *toolbar = panel.PanelToolbar;
    const bool inside = at.x() >= 0 && at.x() < panel.width();
    // TopEdge of 2 means only rows 0 and 1 call the toolbar; once it shows, a 71-pixel toolbar
    // stays while y is below 95.
    const bool called = inside && at.y() >= 0 && at.y() < TopEdge;
    const bool kept = toolbar->isVisible() && inside && at.y() < toolbar->height() + BelowToolbar;
    const bool inUse = toolbar->isAncestorOf(QApplication::focusWidget()) ||
                       (toolbar->isVisible() && QApplication::activePopupWidget());
    if (called || kept || inUse)
        showToolbar();
    else
        toolbar->hide();
}

void ReaderFullScreen::showToolbar() {
    if (!on)
        return;
    panel.PanelToolbar->show();
    panel.PanelToolbar->raise();
}

bool ReaderFullScreen::eventFilter(QObject *watched, QEvent *event) {
    // The panel being hidden, as when the library comes to the front, ends full screen; the event
    // still goes on unfiltered.
    if (watched == &panel && event->type() == QEvent::Hide)
        leave();
    return QObject::eventFilter(watched, event);
}
