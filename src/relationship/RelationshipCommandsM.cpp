// The relationship calculator, from "&Ansicht" and the tool bar.
#include "relationship/VerwandtschaftM.h"
#include "shell/CommandRegistryM.h"
#include "shell/DeskViewM.h"
#include "shell/ViewKind.h"
#include "shell/ViewManagerM.h"
#include "store/AhnenDB.h"

#include <QKeySequence>
#include <QMdiArea>

using namespace Qt::StringLiterals;

namespace {

// Opens the calculator; the persons and views it asks for open through the
// view manager (none before one is connected).
void showRelationshipCalculator(TDeskView &desk)
{
    if (!TheDatabase)
        return;
    TVerwandtschaft *window = openRelationshipCalculator(desk.mdiArea());
    TViewManager *views = desk.viewManager();
    if (!window || !views)
        return;
    QObject::connect(window, &TVerwandtschaft::personRequested, &desk,
                     [views](int id) { views->openView(vkPersonStd, nullptr, id); });
    QObject::connect(window, &TVerwandtschaft::viewRequested, &desk,
                     [views](int id, int kind) { views->openView(kind, nullptr, id); });
}

} // namespace

void registerRelationshipCommands(TCommandRegistry &registry)
{
    registry.addCommand({.id = u"Verwandtschaftsrechner1"_s, .menu = u"Ansicht1"_s, .position = 80,
                         .caption = u"Verwandtschaftsrechner..."_s, .shortcut = QKeySequence(Qt::CTRL | Qt::Key_R),
                         .handler = showRelationshipCalculator});
    registry.addCommand({.id = u"ToolVerwandtschaftsrechner1"_s, .caption = u"Verwandtschaftsrechner"_s,
                         .toolBarPosition = 50, .icon = toolIcon(u"relationship"_s),
                         .handler = showRelationshipCalculator});
}
