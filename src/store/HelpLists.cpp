/*
 * Maps each help list kind to its file name and title, and finds these files in the database or
 * program directory whatever their case. It reads and writes them as text lines.
 * THelpListCollector gathers distinct trimmed values of one kind from persons, and values()
 * returns them in German, case-insensitive order.
 */
#include "store/HelpLists.h"
#include "store/Person.h"
#include "base/ProgramDirectory.h"
#include "base/TextFile.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

QString helpListFileName(THelpList kind)
{
    switch (kind) {
    case THelpList::Namen: return u"name.lst"_s;
    case THelpList::Vornamen: return u"vorname.lst"_s;
    case THelpList::Orte: return u"Ort.lst"_s;
    case THelpList::Berufe: return u"Beruf.lst"_s;
    case THelpList::Religionen: return u"Religion.lst"_s;
    case THelpList::Laender: return u"Land.lst"_s;
    case THelpList::Quellen: return u"quelle.lst"_s;
    }
    // Reached only with a value outside the enumeration, since every listed kind returns above.
    Q_UNREACHABLE();
}

QString helpListTitle(THelpList kind)
{
    switch (kind) {
    case THelpList::Namen: return u"Namenliste"_s;
    case THelpList::Vornamen: return u"Vornamenliste"_s;
    case THelpList::Orte: return u"Ortsliste"_s;
    case THelpList::Berufe: return u"Berufliste"_s;
    case THelpList::Religionen: return u"Religionsliste"_s;
    case THelpList::Laender: return u"Länderliste"_s;
    case THelpList::Quellen: return u"Liste für Quellenangaben"_s;
    }
    Q_UNREACHABLE();
}

QString helpListPath(const QString &databaseDirectory, THelpList kind)
{
    return findFileIgnoringCase(databaseDirectory, helpListFileName(kind));
}

// Besides one file per help list kind, "selpers.lst" is also created when missing. Files that
// exist are left untouched.
void createMissingHelpLists(const QString &databaseDirectory)
{
    QStringList names;
    for (THelpList kind : kAllHelpLists)
        names << helpListFileName(kind);
    names << u"selpers.lst"_s;
    for (const QString &name : std::as_const(names)) {
        const QString path = findFileIgnoringCase(databaseDirectory, name);
        if (QFileInfo::exists(path))
            continue;
        QFile file(path);
        // A directory that cannot be written shows up when the tables are
        // opened; the lists are only a convenience.
        if (file.open(QIODevice::WriteOnly))
            file.close();
    }
}

QStringList loadHelpListFile(const QString &path)
{
    QStringList lines = readTextLines(path);
    // Empty and whitespace-only lines are dropped, while the other lines keep their surrounding
    // blanks.
    lines.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
    return lines;
}

bool saveHelpListFile(const QString &path, const QStringList &lines)
{
    return writeTextLines(path, lines);
}

QString suppliedCitizenshipPlacesPath()
{
    return findFileIgnoringCase(programDirectory(), u"Buergerorte.txt"_s);
}

QString suppliedReligionListPath()
{
    return findFileIgnoringCase(programDirectory(), u"Religion.lst"_s);
}

// Duplicates are judged on the trimmed text, and the first one seen keeps its place; e.g. " Köln"
// then "Köln" gives one entry.
void THelpListCollector::add(const QString &value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty() || m_seen.contains(trimmed))
        return;
    m_seen.insert(trimmed);
    m_values << trimmed;
}

void THelpListCollector::addPerson(const TPersonDetail &p)
{
    // Religionen takes nothing from a person, so its collector stays empty.
    switch (m_kind) {
    case THelpList::Namen:
        add(p.Nachname);
        add(p.Famname);
        break;
    case THelpList::Vornamen:
        add(p.Vorname);
        break;
    case THelpList::Orte:
        for (const QString *v : {&p.Ort, &p.BuergerOrt, &p.GeburtOrt, &p.TaufeOrt, &p.TodOrt, &p.BestattungOrt})
            add(*v);
        break;
    case THelpList::Berufe:
        add(p.Beruf);
        add(p.Ausbildung);
        break;
    case THelpList::Quellen:
        for (const QString *v : {&p.Quelle, &p.GeburtQuelle, &p.TaufeQuelle, &p.TodQuelle, &p.BestattungQuelle})
            add(*v);
        break;
    case THelpList::Laender:
        add(p.Land);
        break;
    case THelpList::Religionen:
        break;
    }
}

QStringList THelpListCollector::values() const
{
    QStringList sorted = m_values;
    // Sorting a copy keeps the insertion order in m_values. stable_sort leaves values the collator
    // finds equal, such as "Au" and "au", in the order they were added.
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return sorted;
}
