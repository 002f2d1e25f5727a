/*
 * Holds the non-GUI logic of the help-list editor. It maps editor titles to list kinds, gathers
 * field values from the person table, appends them to the editor text, and reads and writes list
 * files, turning failures into EHelpListFile.
 */
#include "shell/HelpListEditor.h"
#include "store/AhnenDB.h"
#include "base/TextFile.h"
#include "store/engine/Table.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

// A linear search for an exact, case-sensitive title match; the first match wins.
std::optional<THelpList> helpListFromTitle(const QString &title)
{
    for (THelpList kind : kAllHelpLists)
        if (helpListTitle(kind) == title)
            return kind;
    return std::nullopt;
}

QStringList collectHelpListValues(TAhnenDB &db, THelpList kind)
{
    THelpListCollector collector(kind);
    if (!canGenerateFromDatabase(kind))
        return {};
    TTable &persons = db.personTable();
    // Lifting the range and ordering by id lets the walk cover every person in Id order. The table
    // cursor is left at its end.
    persons.cancelRange();
    persons.setIndexFieldNames(u"id"_s);
    for (persons.first(); !persons.eof(); persons.next()) {
        TPersonDetail person;
        db.readPersonDetailFields(person);
        collector.addPerson(person);
    }
    return collector.values();
}

QString appendHelpListValues(const QString &text, const QStringList &values)
{
    if (values.isEmpty())
        return text;
    QString result = text;
    // A newline is added only between non-empty text and the values. "A" plus ["B","C"] gives
    // "A\nB\nC", and empty text gives "B\nC".
    if (!result.isEmpty() && !result.endsWith(u'\n'))
        result += u'\n';
    return result + values.join(u'\n');
}

QString readHelpListText(const QString &path)
{
    bool ok = false;
    const QStringList lines = readTextLines(path, &ok);
    // A readable path that is not a regular file, such as a directory, is also refused.
    if (!ok || !QFileInfo(path).isFile())
        throw EHelpListFile(u"Datei \""_s + QDir::toNativeSeparators(path) + u"\" kann nicht geöffnet werden."_s);
    return lines.join(u'\n');
}

void writeHelpListText(const QString &path, const QString &text)
{
    QStringList lines = text.split(u'\n');
    // The trailing empty piece is dropped, so "A\nB\n" is written as two lines, not three.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (!writeTextLines(path, lines))
        throw EHelpListFile(u"Datei \""_s + QDir::toNativeSeparators(path) + u"\" kann nicht geschrieben werden."_s);
}
