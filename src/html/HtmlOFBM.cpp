/*
 * Builds the options window for the local family book and hands its settings to the generator. The
 * base book window receives a caption, a seven-entry list of list documents and the number 3, and
 * this class adds one line edit for place names. When a job starts, makeGenerator reads that
 * field's text and passes it, with the options and the global database, to a THtmlFamilyBook.
 */
#include "html/HtmlOFBM.h"

#include "html/HtmlFamilyBook.h"
#include "store/AhnenDB.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

THtmlOFB::THtmlOFB(QWidget *parent)
    : THtmlBookWindow(u"THtmlOFB"_s, u"Erstellung HTML-Ortsfamilienbuch"_s, u"Personen"_s,
                      {THtmlDocument::ListFirstName, THtmlDocument::ListLastName, THtmlDocument::ListPlace,
                       THtmlDocument::ListBuergerort, THtmlDocument::ListBeruf, THtmlDocument::ListBirth,
                       THtmlDocument::ListDeath},
                      3, parent)
{
    // The base window creates the checkbox; unchecking it here overrides whatever default the base
    // window set.
    m_compact->setChecked(false);
    m_ortsfilter = new QLineEdit(this);
    m_ortsfilter->setObjectName(u"ortsfilter"_s);
    m_ortsfilter->setToolTip(u"Hier eingegebene Ortsnamen werden nicht in die Verzeichnisse aufgenommen"_s);
    // The filter row and the note row below it go into the base window's options form, so they
    // appear among the shared HTML options.
    optionsLayout()->addRow(u"Filter für Ortsnameneinträge in Verzeichnis:"_s, m_ortsfilter);
    auto *note = new QLabel(u"(bei Aufzählung mit Strichpunkt \";\" trennen)"_s, this);
    note->setTextFormat(Qt::PlainText);
    // The empty label puts the separator hint directly under the filter field instead of in the
    // label column.
    optionsLayout()->addRow(QString(), note);
}

QString THtmlOFB::placeFilter() const
{
    return m_ortsfilter->text();
}

std::unique_ptr<THtmlGenerator> THtmlOFB::makeGenerator(const THtmlOptions &options)
{
    // The filter text is read at the moment the generator is built, so edits made after the job
    // starts do not reach it.
    return std::make_unique<THtmlFamilyBook>(*TheDatabase, options, placeFilter());
}

QString THtmlOFB::jobCaption() const
{
    return u"Ortsfamilienbuch"_s;
}
