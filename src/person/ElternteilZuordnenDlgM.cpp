/*
 * Asks which partner becomes a child's other parent. The constructor lists each partner's text
 * with its Id in the item data. choose() builds the dialog on the stack, runs either the test hook
 * or exec(), and on acceptance returns the Id of the selected item. The hook is one function-local
 * static shared by every choose() call until it is replaced.
 */
#include "person/ElternteilZuordnenDlgM.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Separate from TKinderZuordnenDlg's hook, so each dialog's hook can be set on its own.
std::function<int(TElternteilZuordnenDlg &)> &execHook()
{
    static std::function<int(TElternteilZuordnenDlg &)> hook;
    return hook;
}

} // namespace

TElternteilZuordnenDlg::TElternteilZuordnenDlg(const QString &frage, const QList<TPersonEntry> &partners,
                                               QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(u"Elternteil zuordnen"_s);
    m_frage = new QLabel(frage, this);
    m_frage->setObjectName(u"frage"_s);
    // Plain text, so person texts are shown literally and never read as markup.
    m_frage->setTextFormat(Qt::PlainText);
    m_list = new QListWidget(this);
    m_list->setObjectName(u"PartnerList"_s);
    for (const TPersonEntry &partner : partners) {
        auto *item = new QListWidgetItem(partner.text, m_list);
        // chosenId() reads the Id back from here.
        item->setData(Qt::UserRole, partner.id);
    }
    // With an empty list nothing is selected, and accepting yields 0.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);

    auto *box = new QDialogButtonBox(this);
    QPushButton *ja = box->addButton(u"&Ja"_s, QDialogButtonBox::AcceptRole);
    box->addButton(u"&Nein"_s, QDialogButtonBox::RejectRole);
    ja->setDefault(true);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Double-clicking accepts with the clicked item selected.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_frage);
    layout->addWidget(m_list);
    layout->addWidget(box);
    resize(420, 260);
}

int TElternteilZuordnenDlg::chosenId() const
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    return selected.isEmpty() ? 0 : selected.first()->data(Qt::UserRole).toInt();
}

int TElternteilZuordnenDlg::choose(const QString &frage, const QList<TPersonEntry> &partners, QWidget *parent)
{
    TElternteilZuordnenDlg dialog(frage, partners, parent);
    const int result = execHook() ? execHook()(dialog) : dialog.exec();
    // 0 stands both for rejecting and for accepting with no selection.
    return result == QDialog::Accepted ? dialog.chosenId() : 0;
}

void TElternteilZuordnenDlg::setExecHook(std::function<int(TElternteilZuordnenDlg &)> hook)
{
    execHook() = std::move(hook);
}

QString TElternteilZuordnenDlg::frage(const QString &childIdent)
{
    return u"Soll \""_s + childIdent + u"\"\nauch als Kind von folgendem Partner zugewiesen werden?"_s;
}
