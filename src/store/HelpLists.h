#pragma once
#include <QString>
#include <QStringList>

#include <QSet>

class TPersonDetail;

// The help lists of a database: plain text files in the database directory,
// one value per line, offered in the drop-down lists of the entry fields.
// File names are matched without regard to case, so "Ort.Lst" written by
// the database creation and "ort.lst" asked for by a reader are one file.
enum class THelpList { Namen, Vornamen, Orte, Berufe, Religionen, Laender, Quellen };

inline constexpr THelpList kAllHelpLists[] = {THelpList::Namen,    THelpList::Vornamen,
                                              THelpList::Orte,     THelpList::Berufe,
                                              THelpList::Religionen, THelpList::Laender,
                                              THelpList::Quellen};

QString helpListFileName(THelpList kind);   // "name.lst", "Ort.lst", …
QString helpListTitle(THelpList kind);      // "Namenliste", "Ortsliste", …

// The file of `kind` in `databaseDirectory`, whatever the case of its name.
QString helpListPath(const QString &databaseDirectory, THelpList kind);

// Creates every help list and the selection file "selpers.lst" that is
// missing in `databaseDirectory` as an empty file. Files that exist under a
// name of other case are left alone.
void createMissingHelpLists(const QString &databaseDirectory);

// The values of a help list: its non-empty lines. A missing file yields none.
QStringList loadHelpListFile(const QString &path);
// Writes the text of a help list editor back (UTF-8); false when it failed,
// the previous file is then unchanged.
bool saveHelpListFile(const QString &path, const QStringList &lines);

// The supplied lists in the program directory.
QString suppliedCitizenshipPlacesPath();   // "Buergerorte.txt"
QString suppliedReligionListPath();        // "Religion.lst"

// Collects the distinct values a help list can be filled with from the
// persons of the database. Persons are added in the order of their Id;
// each value is trimmed, empty ones are skipped and a value already
// collected (exact comparison) is not added again. Religions have no
// fields and collect nothing.
class THelpListCollector
{
public:
    explicit THelpListCollector(THelpList kind) : m_kind(kind) {}
    void addPerson(const TPersonDetail &person);
    // The collected values sorted alphabetically without regard to case.
    QStringList values() const;

private:
    void add(const QString &value);
    THelpList m_kind;
    QStringList m_values;
    QSet<QString> m_seen;
};
