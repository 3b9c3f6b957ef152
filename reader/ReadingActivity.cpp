/*
 * Filters events for the whole application: key presses, shortcut overrides, wheel turns and mouse
 * presses aimed at the reader panel, at its children, or at a separate window parented inside the
 * panel's window while the panel is visible, call the callback once each and are never consumed.
 */
#include "reader/ReadingActivity.h"

#include <QApplication>
#include <QEvent>

ReadingActivity::ReadingActivity(QWidget &panel, std::function<void()> used, QObject *parent)
    : QObject(parent), panel(&panel), used(std::move(used)) {
    qApp->installEventFilter(this);
}

ReadingActivity::~ReadingActivity() {
    qApp->removeEventFilter(this);
}

bool ReadingActivity::onReader(const QWidget *widget) const {
    if (!panel)
        return false;
    if (widget == panel || panel->isAncestorOf(widget))
        return true;
    // A window of its own over the main window, opened from the reader while it is in front.
    const QWidget *top = widget->window();
    // Any other part of the main window outside the panel never counts, and a window left open
    // while the panel is hidden does not count either.
    return top != panel->window() && top->parentWidget() &&
           top->parentWidget()->window() == panel->window() && panel->isVisible();
}

bool ReadingActivity::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
        if (watched->isWidgetType() && onReader(static_cast<QWidget *>(watched)))
            used();
        break;
    default:
        break;
    }
    return false;
}
