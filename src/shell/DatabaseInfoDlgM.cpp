#include "shell/DatabaseInfoDlgM.h"
#include "shell/DatabaseInfo.h"
#include "shell/HelpContext.h"
#include "store/AhnenDB.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

TDatabaseInfoDlg::TDatabaseInfoDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DatabaseInfoDlg"));
    setWindowTitle(QStringLiteral("Datenbank-Info"));
    setProperty("helpContext", int(hcDatabaseInfo));
    Q_ASSERT(TheDatabase);
    const TDatabaseInfo info = databaseInfo(*TheDatabase);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Speicherort der aktuellen Datenbank:"), this));
    auto *directory = new QLabel(info.directory, this);
    directory->setTextFormat(Qt::PlainText);
    directory->setTextInteractionFlags(Qt::TextSelectableByMouse);
    directory->setObjectName(QStringLiteral("Speicherort"));
    layout->addWidget(directory);
    auto *form = new QFormLayout;
    const QLocale german(QLocale::German);
    for (const auto &[label, count] : info.counts) {
        auto *value = new QLabel(german.toString(count), this);
        value->setAlignment(Qt::AlignRight);
        form->addRow(label, value);
    }
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
