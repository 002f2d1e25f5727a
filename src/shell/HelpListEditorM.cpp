/*
 * THelpListEditor shows a help-list file in a text area, with a column of buttons chosen by the
 * list kind its title names. Save writes the text back and closes the window, keeping it open on a
 * write error. The generate and supplied-list buttons change the text, which enables Save.
 * openHelpListEditor creates the editor, makes it free itself on close, and places it in the view
 * manager's MDI area when there is one.
 */
#include "shell/HelpListEditorM.h"
#include "shell/ChildWindowM.h"
#include "shell/HelpListEditor.h"
#include "shell/ViewManagerM.h"
#include "store/AhnenDB.h"
#include "base/UserInterface.h"
#include "shell/JobRunnerM.h"

#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

THelpListEditor::THelpListEditor(const QString &title, const QString &file, QWidget *parent)
    : QWidget(parent), m_file(file), m_text(new QPlainTextEdit)
{
    setWindowTitle(title);
    // A title that names no list falls back to Namen, which decides the extra buttons below.
    m_kind = helpListFromTitle(title).value_or(THelpList::Namen);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The file is loaded before textChanged is connected, so loading does not enable Save. If the
    // read throws, the exception leaves the constructor.
    m_text->setPlainText(readHelpListText(file));

    m_save = new QPushButton(u"&Speichern"_s);
    // Save stays disabled until the first change, including changes from clear, generate or a
    // supplied list.
    m_save->setEnabled(false);
    auto *cancel = new QPushButton(u"&Abbrechen"_s);
    auto *clear = new QPushButton(u"Alle Listeneinträge lö&schen"_s);
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { m_save->setEnabled(true); });
    connect(m_save, &QPushButton::clicked, this, &THelpListEditor::save);
    connect(cancel, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    connect(clear, &QPushButton::clicked, this, &THelpListEditor::clearAll);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_save);
    buttons->addWidget(cancel);
    buttons->addWidget(clear);
    if (canGenerateFromDatabase(m_kind)) {
        auto *generate = new QPushButton(u"&Liste mit Datenbankwerten erzeugen"_s);
        connect(generate, &QPushButton::clicked, this, &THelpListEditor::generateFromDatabase);
        buttons->addWidget(generate);
    }
    if (offersCitizenshipPlaces(m_kind)) {
        auto *places = new QPushButton(u"Schweizer &Bürgerorte verwenden"_s);
        connect(places, &QPushButton::clicked, this, [this] { loadSupplied(suppliedCitizenshipPlacesPath()); });
        buttons->addWidget(places);
    }
    if (offersStandardReligions(m_kind)) {
        auto *religions = new QPushButton(u"&Standard-Religionsliste importieren"_s);
        connect(religions, &QPushButton::clicked, this, [this] { loadSupplied(suppliedReligionListPath()); });
        buttons->addWidget(religions);
    }
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
    resize(480, 360);
}

// Compares the full caption, "&" mnemonic included, returns the first match, or nullptr when no
// button has that caption.
QPushButton *THelpListEditor::button(const QString &caption) const
{
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

void THelpListEditor::save()
{
    // On a write error the editor stays open with its text, so the user can try again; it closes
    // only after a successful write.
    try {
        writeHelpListText(m_file, m_text->toPlainText());
    } catch (const EHelpListFile &e) {
        userInterface().errorBox(e.message());
        return;
    }
    closeChildWindow(this);
}

void THelpListEditor::clearAll()
{
    // The default answer is No, so confirming takes an explicit choice.
    if (userInterface().ask(u"Sollen wirklich alle Einträge aus dieser Hilfsliste entfernt werden?"_s, btYes | btNo,
                            TAnswer::No)
        == TAnswer::Yes)
        m_text->clear();
}

void THelpListEditor::generateFromDatabase()
{
    // Does nothing while no database is open.
    if (!TheDatabase)
        return;
    // The wait cursor covers the whole table walk and is restored when wait goes out of scope.
    TWaitCursor wait;
    const QStringList values = collectHelpListValues(*TheDatabase, m_kind);
    // Values are appended to the current text, including unsaved edits, not to the file's
    // contents.
    m_text->setPlainText(appendHelpListValues(m_text->toPlainText(), values));
}

void THelpListEditor::loadSupplied(const QString &path)
{
    try {
        // On a read error the error is shown and the text stays unchanged.
        m_text->setPlainText(readHelpListText(path));
    } catch (const EHelpListFile &e) {
        userInterface().errorBox(e.message());
    }
}

THelpListEditor *openHelpListEditor(const QString &title, const QString &file)
{
    auto *editor = new THelpListEditor(title, file);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // Without a view manager or its MDI area, the editor is shown as a window of its own.
    if (TheViewManager && TheViewManager->mdiArea())
        showChildWindow(TheViewManager->mdiArea(), editor);
    else
        editor->show();
    return editor;
}
