#pragma once
#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QListWidget;
class QPushButton;

// One person offered in an assignment dialog: the text shown and its Id.
struct TPersonEntry
{
    QString text;   // usually identText()
    int id = 0;
};

// "Kinder zuordnen": the user moves children from "Verfügbare Kinder:"
// (SrcList, several may be selected, the first is selected at the start) to
// "Zugeordnete Kinder:" (DstList) with ">" (the selected ones), ">>" (all),
// "<" and "<<" (back). Moved entries keep their text and person and are
// appended to the other list. After a move the first selected position of
// the list moved from is selected again, or its last entry when the list got
// shorter; ">" and ">>" are enabled only while SrcList has entries, "<" and
// "<<" only while DstList has.
//
// The window calls choose(); tests either call setExecHook() to act in the
// dialog instead of the modal loop, or build the dialog themselves and call
// the move slots and accept().
class TKinderZuordnenDlg : public QDialog
{
    Q_OBJECT
public:
    TKinderZuordnenDlg(const QString &frage, const QList<TPersonEntry> &children, QWidget *parent = nullptr);

    // The Ids of DstList, top to bottom.
    QList<int> chosenIds() const;

    // Shows the dialog modally. The chosen Ids on "&Ok", nullopt on
    // "&Abbrechen" (or closing).
    static std::optional<QList<int>> choose(const QString &frage, const QList<TPersonEntry> &children,
                                            QWidget *parent = nullptr);
    // Replaces the modal loop of choose() (tests): the hook gets the dialog
    // and returns QDialog::Accepted or Rejected. An empty function restores
    // exec().
    static void setExecHook(std::function<int(TKinderZuordnenDlg &)> hook);

    // The question after a marriage was made by dropping: children of this
    // person for the new partner, and children of the partner for this person.
    static QString frageKinderFuerPartner(const QString &partnerIdent);
    static QString frageKinderDesPartners(const QString &partnerIdent, const QString &ownIdent);

    QListWidget *srcList() const { return m_src; }
    QListWidget *dstList() const { return m_dst; }
    QPushButton *moveButton() const { return m_move; }          // ">"
    QPushButton *moveAllButton() const { return m_moveAll; }    // ">>"
    QPushButton *backButton() const { return m_back; }          // "<"
    QPushButton *backAllButton() const { return m_backAll; }    // "<<"

public slots:
    void moveSelected();
    void moveAll();
    void moveSelectedBack();
    void moveAllBack();

private:
    void moveItems(QListWidget *from, QListWidget *to, bool all);
    void updateButtons();

    QLabel *m_frage;
    QListWidget *m_src;
    QListWidget *m_dst;
    QPushButton *m_move;
    QPushButton *m_moveAll;
    QPushButton *m_back;
    QPushButton *m_backAll;
};
