/*
 * Edits the relation-term rules file as plain text in a dialog. The constructor builds four
 * instruction labels, the editor and three buttons, then fills the editor from the file. Save
 * writes the editor's lines back to the file, reloads the rule list and accepts. Reset overwrites
 * the file with the default rules, reloads them and refills the editor, leaving the dialog open.
 * Both paths reload `m_names`, the caller's object held by reference, so it must outlive the
 * dialog.
 */
#include "relationship/VerwandtschaftBezeichnungDlgM.h"
#include "relationship/RelationNames.h"
#include "base/UserInterface.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TVerwandtschaftBezeichnungDlg::TVerwandtschaftBezeichnungDlg(const QString &rulesFile, TRelationNames &names,
                                                             QWidget *parent)
    : QDialog(parent), m_rulesFile(rulesFile), m_names(names)
{
    setObjectName(u"TVerwandtschaftBezeichnungDlg"_s);
    setWindowTitle(u"Verwandtschaftsbezeichnungen editieren"_s);

    auto *layout = new QVBoxLayout(this);
    for (const QString &text : {u"Basisbezeichnungen sind: Vater, Mutter, Sohn, Tochter, Ehemann und Ehefrau ."_s,
                                u"Bezeichnungen werden mittels ' von ' getrennt angegeben."_s,
                                u"Ausdrücke der linken Seite werden in Ausdrücke der rechten Seite übersetzt."_s,
                                u"Ausdrücke der rechten Seite sollten keine Leerzeichen beinhalten."_s}) {
        auto *label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
    }
    definitions = new QPlainTextEdit(this);
    definitions->setObjectName(u"definitions"_s);
    definitions->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(definitions, 1);

    auto *buttons = new QHBoxLayout;
    saveButton = new QPushButton(u"&Speichern"_s, this);
    saveButton->setObjectName(u"saveButton"_s);
    saveButton->setDefault(true);
    resetButton = new QPushButton(u"&Zurücksetzen"_s, this);
    resetButton->setObjectName(u"resetButton"_s);
    cancelButton = new QPushButton(u"&Abbrechen"_s, this);
    cancelButton->setObjectName(u"cancelButton"_s);
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(resetButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);

    connect(saveButton, &QPushButton::clicked, this, &TVerwandtschaftBezeichnungDlg::saveClick);
    connect(resetButton, &QPushButton::clicked, this, &TVerwandtschaftBezeichnungDlg::resetClick);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    resize(520, 520);
    fillDefinitions();
}

void TVerwandtschaftBezeichnungDlg::fillDefinitions()
{
    // The file's lines are joined with newlines, so the editor shows one rule per line.
    definitions->setPlainText(readRulesFile(m_rulesFile).join(u'\n'));
}

void TVerwandtschaftBezeichnungDlg::saveClick()
{
    // Splitting at each newline is the inverse of fillDefinitions' join. The rules are reloaded
    // only after the write succeeded, so they are always read from a file that holds the edited
    // text.
    if (!writeRulesFile(m_rulesFile, definitions->toPlainText().split(u'\n'))) {
        // The edited text stays in the dialog, so nothing is lost.
        userInterface().errorBox(u"Datei "_s + QDir::toNativeSeparators(m_rulesFile)
                                 + u" kann nicht geschrieben werden."_s);
        return;
    }
    m_names.loadRules(m_rulesFile);
    accept();
}

void TVerwandtschaftBezeichnungDlg::resetClick()
{
    // Reset discards any edits: the file is replaced by the defaults, the rules are reloaded from
    // it, and the editor is refilled from the file, so it shows what was loaded.
    writeDefaultRules(m_rulesFile);
    m_names.loadRules(m_rulesFile);
    fillDefinitions();
}
