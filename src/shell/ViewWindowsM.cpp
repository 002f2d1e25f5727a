#include "shell/ViewWindowsM.h"

#include "person/PersonStdViewM.h"
#include "shell/ViewManagerM.h"

void registerViewWindows(TViewManager &views)
{
    // One setViewFactory line per view kind that has its window.
    views.setViewFactory(vkPersonStd, [] { return new TPersonStdView; });
}
