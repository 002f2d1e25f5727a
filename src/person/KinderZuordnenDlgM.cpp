/*
 * Lets the user move children between two lists and returns the Ids of the target list. The
 * constructor fills SrcList with each child's text and Id, wires the four arrow buttons to the
 * move slots, and sets their enabled state. Every move runs through moveItems, which moves the
 * items, picks a new selection in the source list and calls updateButtons. choose() runs either
 * exec() or a function-local static test hook, and reads chosenIds() only on acceptance.
 */
#include "person/KinderZuordnenDlgM.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A separate hook for this dialog, kept until it is replaced; empty means exec().
std::function<int(TKinderZuordnenDlg &)> &execHook()
{
    static std::function<int(TKinderZuordnenDlg &)> hook;
    return hook;
}

QListWidget *personList(const QString &name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    // Extended selection lets Shift and Ctrl pick several entries for ">" and "<".
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}

QPushButton *arrowButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    // Without autoDefault, focus on an arrow button does not make it the dialog's default, so
    // Enter does not move entries.
    button->setAutoDefault(false);
    button->setFixedWidth(40);
    return button;
}

} // namespace

TKinderZuordnenDlg::TKinderZuordnenDlg(const QString &frage, const QList<TPersonEntry> &children, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(u"Kinder zuordnen"_s);
    m_frage = new QLabel(frage, this);
    m_frage->setObjectName(u"frage"_s);
    m_frage->setTextFormat(Qt::PlainText);
    m_src = personList(u"SrcList"_s, this);
    m_dst = personList(u"DstList"_s, this);
    m_move = arrowButton(u">"_s, this);
    m_moveAll = arrowButton(u">>"_s, this);
    m_back = arrowButton(u"<"_s, this);
    m_backAll = arrowButton(u"<<"_s, this);

    for (const TPersonEntry &child : children) {
        auto *item = new QListWidgetItem(child.text, m_src);
        item->setData(Qt::UserRole, child.id);
    }
    if (m_src->count() > 0)
        m_src->item(0)->setSelected(true);

    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {m_move, m_moveAll, m_back, m_backAll})
        buttons->addWidget(b);
    buttons->addStretch();

    auto *lists = new QGridLayout;
    lists->addWidget(new QLabel(u"Verfügbare Kinder:"_s, this), 0, 0);
    lists->addWidget(new QLabel(u"Zugeordnete Kinder:"_s, this), 0, 2);
    lists->addWidget(m_src, 1, 0);
    lists->addLayout(buttons, 1, 1);
    lists->addWidget(m_dst, 1, 2);

    auto *box = new QDialogButtonBox(this);
    box->addButton(u"&Ok"_s, QDialogButtonBox::AcceptRole);
    box->addButton(u"&Abbrechen"_s, QDialogButtonBox::RejectRole);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_frage);
    layout->addLayout(lists);
    layout->addWidget(box);

    connect(m_move, &QPushButton::clicked, this, &TKinderZuordnenDlg::moveSelected);
    connect(m_moveAll, &QPushButton::clicked, this, &TKinderZuordnenDlg::moveAll);
    connect(m_back, &QPushButton::clicked, this, &TKinderZuordnenDlg::moveSelectedBack);
    connect(m_backAll, &QPushButton::clicked, this, &TKinderZuordnenDlg::moveAllBack);
    // DstList starts empty, so "<" and "<<" start disabled; an empty children list disables all
    // four buttons.
    updateButtons();
    resize(560, 320);
}

QList<int> TKinderZuordnenDlg::chosenIds() const
{
    QList<int> ids;
    // Items are appended as they arrive, so the order is the order of the moves.
    for (int i = 0; i < m_dst->count(); ++i)
        ids << m_dst->item(i)->data(Qt::UserRole).toInt();
    return ids;
}

std::optional<QList<int>> TKinderZuordnenDlg::choose(const QString &frage, const QList<TPersonEntry> &children,
                                                     QWidget *parent)
{
    TKinderZuordnenDlg dialog(frage, children, parent);
    const int result = execHook() ? execHook()(dialog) : dialog.exec();
    // nullopt tells cancelling apart from accepting an empty DstList.
    if (result != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosenIds();
}

void TKinderZuordnenDlg::setExecHook(std::function<int(TKinderZuordnenDlg &)> hook)
{
    execHook() = std::move(hook);
}

QString TKinderZuordnenDlg::frageKinderFuerPartner(const QString &partnerIdent)
{
    return u"Wählen Sie die Kinder für den neuen (Ehe-)Partner\n\""_s + partnerIdent + u"\" aus:"_s;
}

QString TKinderZuordnenDlg::frageKinderDesPartners(const QString &partnerIdent, const QString &ownIdent)
{
    return u"Wählen Sie nun die Kinder des neuen (Ehe-)Partners \"\n\""_s + partnerIdent
           + u"\" aus, die auch bei \n\""_s + ownIdent + u"\" als Kinder eingetragen werden sollen:"_s;
}

void TKinderZuordnenDlg::moveSelected()
{
    moveItems(m_src, m_dst, false);
}

void TKinderZuordnenDlg::moveAll()
{
    moveItems(m_src, m_dst, true);
}

void TKinderZuordnenDlg::moveSelectedBack()
{
    moveItems(m_dst, m_src, false);
}

void TKinderZuordnenDlg::moveAllBack()
{
    moveItems(m_dst, m_src, true);
}

void TKinderZuordnenDlg::moveItems(QListWidget *from, QListWidget *to, bool all)
{
    int firstSelected = -1;
    // i grows only when an item is skipped, because takeItem(i) moves the next item into position
    // i.
    for (int i = 0; i < from->count();) {
        if (!all && !from->item(i)->isSelected()) {
            ++i;
            continue;
        }
        if (firstSelected < 0)
            firstSelected = i;
        QListWidgetItem *item = from->takeItem(i);
        // Cleared so the item does not arrive selected in the target list.
        item->setSelected(false);
        to->addItem(item);
    }
    // From five entries with rows 3 and 4 moved, firstSelected is 3 but only rows 0–2 remain, so
    // row 2 is selected. Moving row 1 alone selects the entry that followed it.
    if (firstSelected >= 0 && from->count() > 0) {
        from->clearSelection();
        const int row = std::min(firstSelected, from->count() - 1);
        from->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    }
    updateButtons();
}

void TKinderZuordnenDlg::updateButtons()
{
    m_move->setEnabled(m_src->count() > 0);
    m_moveAll->setEnabled(m_src->count() > 0);
    m_back->setEnabled(m_dst->count() > 0);
    m_backAll->setEnabled(m_dst->count() > 0);
}
