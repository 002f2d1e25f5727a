#pragma once

class TViewManager;

// Plugs the real view windows (person data, ancestors and descendants
// trees) and the list windows into the view manager. The main window calls
// it once when it connects the view manager; a kind without a window here
// keeps the manager's plain identification view.
void registerViewWindows(TViewManager &views);
