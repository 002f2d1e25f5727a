/*
 * A modal dialog that shows the linked person read-only and lets the user edit the relation text.
 * edit() builds the dialog, runs it through exec() or an installed hook, and returns the text cut
 * to kTextLength, or nullopt when the dialog is not accepted.
 */
#include "person/BeziehungDlgM.h"

#include "controls/DakoComp.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A function-local static holds the hook. It starts empty, so edit() uses exec() until setExecHook
// installs something.
std::function<int(TBeziehungDlg &)> &execHook()
{
    static std::function<int(TBeziehungDlg &)> hook;
    return hook;
}

} // namespace

TBeziehungDlg::TBeziehungDlg(const QString &personText, const QString &linkText, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(u"Weitere Beziehung"_s);
    m_person = new QLineEdit(personText, this);
    m_person->setObjectName(u"PersonText"_s);
    m_person->setReadOnly(true);
    m_text = new TREdit(this);
    m_text->setObjectName(u"BeziehungText"_s);
    m_text->setText(linkText);

    auto *form = new QFormLayout;
    form->addRow(u"Beziehung zu Person:"_s, m_person);
    form->addRow(u"Art der Beziehung:"_s, m_text);

    auto *box = new QDialogButtonBox(this);
    QPushButton *save = box->addButton(u"&Speichern"_s, QDialogButtonBox::AcceptRole);
    box->addButton(u"&Abbrechen"_s, QDialogButtonBox::RejectRole);
    save->setDefault(true);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(box);
    resize(420, 130);
    // Focus starts in the editable field rather than the read-only person.
    m_text->setFocus();
}

QString TBeziehungDlg::text() const
{
    // The first 40 characters are kept; shorter texts come back unchanged.
    return m_text->text().left(kTextLength);
}

std::optional<QString> TBeziehungDlg::edit(const QString &personText, const QString &linkText, QWidget *parent)
{
    TBeziehungDlg dialog(personText, linkText, parent);
    // A hook receives the built dialog and returns the result code in place of exec().
    const int result = execHook() ? execHook()(dialog) : dialog.exec();
    // Any result other than Accepted, including closing the window, leaves the link's text
    // untouched.
    if (result != QDialog::Accepted)
        return std::nullopt;
    return dialog.text();
}

void TBeziehungDlg::setExecHook(std::function<int(TBeziehungDlg &)> hook)
{
    execHook() = std::move(hook);
}
