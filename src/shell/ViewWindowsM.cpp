#include "shell/ViewWindowsM.h"

#include "graphic/GraphOptionViewM.h"
#include "graphic/GraphViewM.h"
#include "person/AhnenTreeViewM.h"
#include "person/PersonStdViewM.h"
#include "shell/ViewManagerM.h"

void registerViewWindows(TViewManager &views)
{
    // One setViewFactory line per view kind that has its window; kind 4 is
    // made as kind 1.
    views.setViewFactory(vkNachfahren, [] { return new TNachfahrenView; });
    views.setViewFactory(vkVorfahren, [] { return new TVorfahrenView; });
    views.setViewFactory(vkPersonStd, [] { return new TPersonStdView; });
    views.setViewFactory(vkGraph, [] { return new TGraphView; });
    views.setGraphOptionsDialog([] { showGraphOptionView(nullptr); });
}
