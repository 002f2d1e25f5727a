#include "store/HelpLists.h"
#include "store/Person.h"
#include "store/ProgramDirectory.h"
#include "store/TextFile.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

QString helpListFileName(THelpList kind)
{
    switch (kind) {
    case THelpList::Namen: return QStringLiteral("name.lst");
    case THelpList::Vornamen: return QStringLiteral("vorname.lst");
    case THelpList::Orte: return QStringLiteral("Ort.lst");
    case THelpList::Berufe: return QStringLiteral("Beruf.lst");
    case THelpList::Religionen: return QStringLiteral("Religion.lst");
    case THelpList::Laender: return QStringLiteral("Land.lst");
    case THelpList::Quellen: return QStringLiteral("quelle.lst");
    }
    Q_UNREACHABLE();
}

QString helpListTitle(THelpList kind)
{
    switch (kind) {
    case THelpList::Namen: return QStringLiteral("Namenliste");
    case THelpList::Vornamen: return QStringLiteral("Vornamenliste");
    case THelpList::Orte: return QStringLiteral("Ortsliste");
    case THelpList::Berufe: return QStringLiteral("Berufliste");
    case THelpList::Religionen: return QStringLiteral("Religionsliste");
    case THelpList::Laender: return QStringLiteral("Länderliste");
    case THelpList::Quellen: return QStringLiteral("Liste für Quellenangaben");
    }
    Q_UNREACHABLE();
}

QString helpListPath(const QString &databaseDirectory, THelpList kind)
{
    return findFileIgnoringCase(databaseDirectory, helpListFileName(kind));
}

void createMissingHelpLists(const QString &databaseDirectory)
{
    QStringList names;
    for (THelpList kind : kAllHelpLists)
        names << helpListFileName(kind);
    names << QStringLiteral("selpers.lst");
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
    lines.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
    return lines;
}

bool saveHelpListFile(const QString &path, const QStringList &lines)
{
    return writeTextLines(path, lines);
}

QString suppliedCitizenshipPlacesPath()
{
    return findFileIgnoringCase(programDirectory(), QStringLiteral("Buergerorte.txt"));
}

QString suppliedReligionListPath()
{
    return findFileIgnoringCase(programDirectory(), QStringLiteral("Religion.lst"));
}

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
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return sorted;
}
