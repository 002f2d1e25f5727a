#include "shell/ViewWindowsM.h"

#include "shell/ViewManagerM.h"

void registerViewWindows(TViewManager &views)
{
    // One setViewFactory line per view kind that has its window.
    (void)views;
}
