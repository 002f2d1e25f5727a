#pragma once
class QMdiArea;
class QMdiSubWindow;
class QWidget;

// A child window of the main window is one QMdiSubWindow (the frame) holding
// one content widget. The two live and die as one piece: closing the frame
// (its X, "Alle Fenster schliessen") closes the content first and may be
// refused by it; closing or deleting the content (its own "Schliessen"
// button) closes the frame. Both free themselves when closed.

// Puts `content` into a new frame of `area`, shows and activates it, and
// returns the frame. Content already in a frame keeps that one: a second
// frame would take the content out of the first and leave it empty. Esc
// inside the content closes the window.
QMdiSubWindow *showChildWindow(QMdiArea *area, QWidget *content);

// Closes the window `content` is the content of: through its frame when it
// has one, otherwise the content alone. False when the close was refused.
bool closeChildWindow(QWidget *content);

// A top-level tool window (quick search, favourites) that nobody has moved
// yet goes to the top right corner of `mainWindow`'s central area, so that
// without a window manager it does not open at 0,0 over the menu bar. A
// position set before (the stored geometry) is kept.
void placeToolWindow(QWidget *tool, const QWidget *mainWindow);
