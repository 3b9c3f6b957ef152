#pragma once
#include <QObject>
#include <QPoint>
#include <QTimer>

class LibraryWindow;
class ReaderPanel;

// Reading on the whole screen: the window goes full screen with the header gone and the reader's toolbar off
// the page, which then fills the screen; the toolbar appears over the page's top while the pointer is at the
// screen's top edge (and stays while the pointer is on it, a list of it is open or the keyboard is in it).
// Leaving, by F11 or Escape, or as the library comes to the front, puts the header and the toolbar back and
// the window as it was. (The window's own state is not followed: a window manager may report it in steps.)
class ReaderFullScreen : public QObject {
    Q_OBJECT
public:
    ReaderFullScreen(ReaderPanel &panel, LibraryWindow &window, QObject *parent = nullptr);

    bool active() const { return on; }
    void toggle();
    void leave();
    // The pointer is at `at` in the panel's coordinates: the toolbar appears or goes by it.
    void pointerAt(QPoint at);
    // The keyboard is going into the toolbar (Ctrl+F, Ctrl+G): it appears, and stays while the keys are
    // there.
    void showToolbar();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void enter();

    ReaderPanel &panel;
    LibraryWindow &window;
    QTimer pointerWatch; // follows the pointer wherever it is over the window
    bool on = false;
};
