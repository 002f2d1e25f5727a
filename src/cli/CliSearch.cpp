// kinlore-cli xsearch and sources: the extended search's grid and the
// sources window's tree as text.
#include "cli/CliSupport.h"
#include "base/GenDate.h"
#include "person/SourceTree.h"
#include "search/ExtendedSearch.h"
#include "search/PersonSelection.h"
#include "shell/Configuration.h"
#include "store/AhnenDB.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The entry of `list` named `name`: its entry text or its column,
// case ignored; -1 for none.
template <class Entry>
int entryIndex(const std::vector<Entry> &list, const QString &name, int count)
{
    // Only the first `count` entries are searched, so a caller can search just the leading part of
    // the list. The first entry whose text or column matches wins, and a null column is skipped.
    for (int i = 0; i < count; ++i) {
        const Entry &e = list[i];
        if (name.compare(QString::fromUtf16(e.entry), Qt::CaseInsensitive) == 0
            || (e.column && name.compare(QString::fromUtf16(e.column), Qt::CaseInsensitive) == 0))
            return i;
    }
    return -1;
}

// "FROM:TO" with either side empty; false for a date that is not
// "yyyy.mm.dd".
bool parseRange(const QString &text, GenDate &from, GenDate &to)
{
    // For example "1850.00.00:" sets only `from`, ":" leaves both sides untouched and returns
    // true, and "a:b:c" has three parts and is rejected.
    const QStringList parts = text.split(u':');
    if (parts.size() != 2)
        return false;
    GenDate *targets[] = {&from, &to};
    for (int i = 0; i < 2; ++i) {
        const QString d = parts[i].trimmed();
        if (d.isEmpty())
            continue;
        // The pattern checks only the shape, so "1850.13.99" passes unchanged.
        static const QRegularExpression genDate(u"^\\d{4}\\.\\d{2}\\.\\d{2}$"_s);
        if (!genDate.match(d).hasMatch())
            return false;
        *targets[i] = d;
    }
    return true;
}

} // namespace

int xsearchCommand(const QStringList &args)
{
    const auto parsed = parseArguments(args,
                                       {u"--field"_s, u"--text"_s, u"--field2"_s, u"--text2"_s, u"--born"_s,
                                        u"--died"_s, u"--sex"_s, u"--sort"_s, u"--max"_s},
                                       {});
    if (!parsed)
        return exitUsage;
    if (parsed->positional.size() != 1)
        return usageError(u"xsearch erwartet eine Konfigurationsdatei."_s);
    const auto &v = parsed->values;
    const auto &fields = extendedSearchFields();
    const auto &display = extendedSearchDisplayEntries();

    TExtendedSearchSettings s;
    // Without --field and --field2 the names Nachname and Vorname are looked up like any given
    // name.
    s.suchattr1 = entryIndex(fields, v.value(u"--field"_s, u"Nachname"_s), int(fields.size()));
    s.suchattr2 = entryIndex(fields, v.value(u"--field2"_s, u"Vorname"_s), int(fields.size()));
    if (s.suchattr1 < 0 || s.suchattr2 < 0)
        return usageError(u"Unbekanntes Suchfeld."_s);
    s.suchtext1 = v.value(u"--text"_s);
    s.suchtext2 = v.value(u"--text2"_s);
    // The default ":" leaves each range end as it was in `s`.
    if (!parseRange(v.value(u"--born"_s, u":"_s), s.geburtStart, s.geburtEnd)
        || !parseRange(v.value(u"--died"_s, u":"_s), s.todStart, s.todEnd))
        return usageError(u"Ein Datumsbereich lautet VON:BIS mit Daten wie 1850.00.00."_s);
    // The value is lowercased and any letter other than m or w is refused. For example "Wm" sets
    // both sexes, while an empty value sets neither.
    const QString sex = v.value(u"--sex"_s, u"mw"_s).toLower();
    if (sex.contains(QRegularExpression(u"[^mw]"_s)))
        return usageError(u"--sex erwartet m, w, mw oder nichts."_s);
    s.male = sex.contains(u'm');
    s.female = sex.contains(u'w');
    // These display entry indexes apply only when --sort is absent.
    s.sort1 = 9;
    s.sort2 = 3;
    if (v.contains(u"--sort"_s)) {
        const QStringList sorts = v.value(u"--sort"_s).split(u',');
        // Names are matched only among the first extendedSearchSortEntryCount() display entries. A
        // single name sets both keys; more than two names are refused.
        s.sort1 = entryIndex(display, sorts.value(0), extendedSearchSortEntryCount());
        s.sort2 = sorts.size() > 1 ? entryIndex(display, sorts.value(1), extendedSearchSortEntryCount()) : s.sort1;
        if (sorts.size() > 2 || s.sort1 < 0 || s.sort2 < 0)
            return usageError(u"Unbekannte Sortierung."_s);
    }
    bool ok = true;
    // --max defaults to 1000; toInt sets `ok` itself, so its initial value does not matter.
    const int max = v.value(u"--max"_s, u"1000"_s).toInt(&ok);
    if (!ok || max <= 0)
        return usageError(u"--max erwartet eine positive Zahl."_s);
    // The limit is handed to the search only when --max is within kMaxRecords; the printing loop
    // below stops at `max` in every case.
    s.useMaxRecs = max <= TExtendedSearch::kMaxRecords;
    s.anz = {0, 1, 3, 8, 4, 6, 11};

    TCliUserInterface ui;
    TCliDatabase database(parsed->positional.first());
    if (!database.ok())
        return exitFailure;
    TExtendedSearch search;
    // Only BadId aborts the command; every other outcome still prints the header, the lines and
    // the status text.
    const auto outcome = search.run(TheDatabase->directory(), s);
    if (outcome == TExtendedSearch::TOutcome::BadId)
        return exitFailure;
    out() << TExtendedSearch::headers(s).join(u'\t') << '\n';
    int printed = 0;
    for (const TExtendedSearchLine &line : search.lines()) {
        // The post-increment compares before counting, so with max 2 the third line sees 2 and
        // stops, printing exactly `max` lines.
        if (printed++ == max)
            break;
        // The cells are copied into a QStringList so that they can be joined with tabs to match
        // the header.
        QStringList cells(line.cells.begin(), line.cells.end());
        out() << cells.join(u'\t') << '\n';
    }
    out() << search.statusText() << '\n';
    out().flush();
    return exitOk;
}

int sourcesCommand(const QStringList &args)
{
    const auto parsed = parseArguments(args, {u"--filter"_s}, {u"--selected"_s});
    if (!parsed)
        return exitUsage;
    if (parsed->positional.size() != 1)
        return usageError(u"sources erwartet eine Konfigurationsdatei."_s);
    TCliUserInterface ui;
    TCliDatabase database(parsed->positional.first());
    if (!database.ok())
        return exitFailure;
    const bool selected = parsed->flags.contains(u"--selected"_s);
    // The saved selection is loaded from the database directory only for --selected; otherwise the
    // tree gets null in its place.
    if (selected)
        loadPersonSelection(TheConfiguration->databaseDirectory());
    TSourceTree tree;
    tree.build(TheDatabase->directory(), parsed->values.value(u"--filter"_s),
               selected ? &PersonSelection() : nullptr);
    // Each line is printed as the tree hands it over, and stdout is flushed once at the end.
    tree.forEachLine([](const QString &line) { out() << line << '\n'; });
    out().flush();
    return exitOk;
}
