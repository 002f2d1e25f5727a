#include "person/PersonDialogsM.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *plainLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

std::optional<QList<int>> showChildrenDialog(const QString &question, const QList<TPersonChoice> &children)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(u"Kinder zuordnen"_s);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(plainLabel(question));
    auto *list = new QListWidget;
    for (const TPersonChoice &child : children) {
        auto *item = new QListWidgetItem(child.text, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, child.id);
    }
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(u"&Ok"_s, QDialogButtonBox::AcceptRole);
    buttons->addButton(u"&Abbrechen"_s, QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QList<int> chosen;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            chosen << list->item(i)->data(Qt::UserRole).toInt();
    return chosen;
}

std::optional<int> showParentDialog(const QString &question, const QList<TPersonChoice> &partners)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(u"Elternteil zuordnen"_s);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(plainLabel(question));
    auto *list = new QListWidget;
    for (const TPersonChoice &partner : partners)
        list->addItem(partner.text);
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(u"&Ja"_s, QDialogButtonBox::AcceptRole);
    buttons->addButton(u"&Nein"_s, QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0)
        return std::nullopt;
    return partners[list->currentRow()].id;
}

std::optional<QString> showLinkTextDialog(const QString &personText, const QString &relationText)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(u"Weitere Beziehung"_s);
    auto *form = new QFormLayout(&dialog);
    auto *person = new QLineEdit(personText);
    person->setReadOnly(true);
    auto *text = new QLineEdit(relationText);
    text->setMaxLength(40);
    form->addRow(u"Beziehung zu Person:"_s, person);
    form->addRow(u"Art der Beziehung:"_s, text);
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(u"&Speichern"_s, QDialogButtonBox::AcceptRole);
    buttons->addButton(u"&Abbrechen"_s, QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    text->setFocus();
    dialog.resize(420, dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return text->text();
}

TPersonDialogs defaultDialogs()
{
    return {showChildrenDialog, showParentDialog, showLinkTextDialog};
}

} // namespace

TPersonDialogs &personDialogs()
{
    static TPersonDialogs dialogs = defaultDialogs();
    return dialogs;
}

void resetPersonDialogs()
{
    personDialogs() = defaultDialogs();
}
