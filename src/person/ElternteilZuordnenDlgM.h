#pragma once
#include "person/KinderZuordnenDlgM.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QListWidget;

// "Elternteil zuordnen": after a child was given this person as one parent,
// asks whether one of this person's partners becomes the other parent. The
// list shows the partners' texts with the first selected; "&Ja" accepts,
// "&Nein" rejects.
//
// The window calls choose(); tests use setExecHook() or build the dialog,
// select a row and call accept().
class TElternteilZuordnenDlg : public QDialog
{
    Q_OBJECT
public:
    TElternteilZuordnenDlg(const QString &frage, const QList<TPersonEntry> &partners, QWidget *parent = nullptr);

    // The Id of the selected partner; 0 when none is selected.
    int chosenId() const;

    // Shows the dialog modally: the chosen partner's Id on "&Ja", 0 on
    // "&Nein" (or closing, or when nothing was selected).
    static int choose(const QString &frage, const QList<TPersonEntry> &partners, QWidget *parent = nullptr);
    // Replaces the modal loop of choose() (tests); see TKinderZuordnenDlg.
    static void setExecHook(std::function<int(TElternteilZuordnenDlg &)> hook);

    // "Soll "<child>"\nauch als Kind von folgendem Partner zugewiesen werden?"
    static QString frage(const QString &childIdent);

    QListWidget *partnerList() const { return m_list; }

private:
    QLabel *m_frage;
    QListWidget *m_list;
};
