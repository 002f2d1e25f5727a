/*
 * Keeps the relation dialogs as function objects in one static TPersonDialogs. The defaults open
 * the real dialogs with the active window as parent. Tests overwrite single fields, and
 * resetPersonDialogs() puts every default back.
 */
#include "person/PersonDialogsM.h"
#include "person/BeziehungDlgM.h"
#include "person/ElternteilZuordnenDlgM.h"

#include <QApplication>

namespace {

TPersonDialogs defaultDialogs()
{
    TPersonDialogs dialogs;
    dialogs.chooseChildren = [](const QString &question, const QList<TPersonEntry> &children) {
        return TKinderZuordnenDlg::choose(question, children, QApplication::activeWindow());
    };
    // The dialog reports 0 for "&Nein", closing or no selection, and this maps it to nullopt; an
    // Id of 0 or less never comes back.
    dialogs.chooseParent = [](const QString &question, const QList<TPersonEntry> &partners) -> std::optional<int> {
        const int id = TElternteilZuordnenDlg::choose(question, partners, QApplication::activeWindow());
        return id > 0 ? std::optional<int>(id) : std::nullopt;
    };
    dialogs.editLinkText = [](const QString &personText, const QString &relationText) {
        return TBeziehungDlg::edit(personText, relationText, QApplication::activeWindow());
    };
    return dialogs;
}

} // namespace

TPersonDialogs &personDialogs()
{
    // Built with the defaults on first use; later calls return the same object, including any test
    // replacements.
    static TPersonDialogs dialogs = defaultDialogs();
    return dialogs;
}

void resetPersonDialogs()
{
    personDialogs() = defaultDialogs();
}
