/*
 * Builds the database info dialog entirely in its constructor. It takes one snapshot from
 * databaseInfo on the global database, then shows the directory as selectable plain text above a
 * form with one right-aligned count per table, in the order databaseInfo returns them. The counts
 * are not refreshed while the dialog stays open. The OK button only accepts the dialog.
 */
#include "shell/DatabaseInfoDlgM.h"
#include "base/DisplayLocale.h"
#include "shell/DatabaseInfo.h"
#include "shell/HelpContext.h"
#include "store/AhnenDB.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TDatabaseInfoDlg::TDatabaseInfoDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"DatabaseInfoDlg"_s);
    setWindowTitle(u"Datenbank-Info"_s);
    // The main window's F1 filter reads this property from the active window to choose the help
    // page.
    setProperty("helpContext", int(hcDatabaseInfo));
    Q_ASSERT(TheDatabase);
    const TDatabaseInfo info = databaseInfo(*TheDatabase);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u"Speicherort der aktuellen Datenbank:"_s, this));
    auto *directory = new QLabel(info.directory, this);
    // Plain text keeps a directory path from being read as markup.
    directory->setTextFormat(Qt::PlainText);
    directory->setTextInteractionFlags(Qt::TextSelectableByMouse);
    directory->setObjectName(u"Speicherort"_s);
    layout->addWidget(directory);
    auto *form = new QFormLayout;
    for (const auto &[label, count] : info.counts) {
        auto *value = new QLabel(countText(count), this);
        value->setAlignment(Qt::AlignRight);
        form->addRow(label, value);
    }
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(u"OK"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
