// kinlore-cli report: a printed list as a PDF or a text file.
#include "cli/CliSupport.h"
#include "reports/DruckBaumListe.h"
#include "reports/DruckFotoalbum.h"
#include "reports/DruckKalender.h"
#include "reports/DruckRegister.h"
#include "reports/DruckSonderListen.h"
#include "reports/DruckKarteiblatt.h"
#include "reports/DruckOrtsfamilienbuch.h"
#include "search/PersonSelection.h"
#include "shell/Configuration.h"
#include "store/AhnenDB.h"
#include "store/Person.h"
#include "store/PersonIterator.h"

#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// The persons of the report in the order the options name them: each
// --person, then the saved selection, then everybody by name; each once.
std::optional<QList<int>> reportPersons(const TArguments &parsed, TAhnenDB &db)
{
    QList<int> ids;
    QSet<int> seen;
    auto add = [&](int id) {
        if (!seen.contains(id)) {
            seen.insert(id);
            ids << id;
        }
    };
    for (const auto &[option, value] : parsed.ordered) {
        if (option != QLatin1String("--person"))
            continue;
        bool ok = false;
        const int id = value.toInt(&ok);
        if (!ok || id <= 0) {
            usageError(u"--person erwartet eine Personennummer."_s);
            return std::nullopt;
        }
        if (!db.existsPerson(id)) {
            failure(u"Eine Person mit der Nummer %1 gibt es nicht."_s.arg(id));
            return QList<int>{-1};
        }
        add(id);
    }
    if (parsed.flags.contains(u"--selected"_s)) {
        loadPersonSelection(TheConfiguration->databaseDirectory());
        for (const int id : PersonSelection().selectedIds())
            add(id);
    }
    if (parsed.flags.contains(u"--all"_s)) {
        TPersonIterator walk(db, u"Nachname;Vorname;Geburt"_s);
        TPerson person;
        for (bool more = walk.currentInto(person); more; more = walk.nextInto(person))
            add(person.Id);
    }
    return ids;
}

// The list of `kind` as the command line names it; nullptr for an unknown kind.
std::unique_ptr<TDruckListe> makeReport(const QString &kind)
{
    if (kind == QLatin1String("personenliste"))
        return std::make_unique<TDruckEinfacheListe>();
    if (kind == QLatin1String("vorfahrenliste"))
        return std::make_unique<TDruckVorfahrenListe>();
    if (kind == QLatin1String("nachkommenliste"))
        return std::make_unique<TDruckNachkommenliste>();
    if (kind == QLatin1String("stammlinie"))
        return std::make_unique<TDruckVaterlinie>();
    return nullptr;
}

// The registers and special lists, which find their lines themselves;
// nullptr for any other kind.
std::unique_ptr<TDruckSuchListe> makeSearchList(const QString &kind)
{
    if (kind == QLatin1String("spitzenahnen"))
        return std::make_unique<TDruckSpitzenahnen>();
    if (kind == QLatin1String("adressliste"))
        return std::make_unique<TDruckAddressListe>();
    if (kind == QLatin1String("geburtenregister"))
        return std::make_unique<TDruckGeburtRegister>();
    if (kind == QLatin1String("sterberegister"))
        return std::make_unique<TDruckSterbeRegister>();
    if (kind == QLatin1String("eheregister"))
        return std::make_unique<TDruckEheRegister>();
    if (kind == QLatin1String("ortsliste"))
        return std::make_unique<TDruckOrtsListe>();
    if (kind == QLatin1String("namenliste"))
        return std::make_unique<TDruckNamensListe>();
    if (kind == QLatin1String("fotoalbum"))
        return std::make_unique<TDruckFotoalbum>();
    if (kind == QLatin1String("kalender"))
        return std::make_unique<TDruckKalender>();
    return nullptr;
}

} // namespace

int searchListCommand(const QStringList &args);
int cardReportCommand(const QStringList &args);

int reportCommand(const QStringList &args)
{
    if (makeSearchList(args.value(0)))
        return searchListCommand(args);
    if (!args.isEmpty()
        && (args[0] == QLatin1String("karteiblatt") || args[0] == QLatin1String("leereskarteiblatt")
            || args[0] == QLatin1String("ortsfamilienbuch")))
        return cardReportCommand(args);
    const auto parsed = parseArguments(args,
                                       {u"--person"_s, u"--paper"_s, u"--pdf"_s, u"--txt"_s, u"--generations"_s,
                                        u"--start-number"_s},
                                       {u"--selected"_s, u"--all"_s, u"--landscape"_s});
    if (!parsed)
        return exitUsage;
    if (parsed->positional.size() != 2)
        return usageError(u"report erwartet eine Listenart und eine Konfigurationsdatei."_s);
    const QString kind = parsed->positional[0];
    std::unique_ptr<TDruckListe> report = makeReport(kind);
    if (!report)
        return usageError(u"Unbekannte Listenart \"%1\"."_s.arg(kind));
    auto *tree = dynamic_cast<TDruckBaumListe *>(report.get());
    int generations = 0;
    if (parsed->values.contains(u"--generations"_s)) {
        bool ok = false;
        generations = parsed->values.value(u"--generations"_s).toInt(&ok);
        if (!ok || generations < 1)
            return usageError(u"--generations erwartet eine Zahl ab 1."_s);
    }
    if (!tree && (generations > 0 || parsed->values.contains(u"--start-number"_s)))
        return usageError(u"--generations und --start-number gelten nur für die Baumlisten."_s);
    const bool pdf = parsed->values.contains(u"--pdf"_s);
    const bool txt = parsed->values.contains(u"--txt"_s);
    if (pdf == txt)
        return usageError(u"report erwartet genau eine der Optionen --pdf und --txt."_s);
    const QString paper = parsed->values.value(u"--paper"_s, u"A4"_s);
    if (paper.compare(u"A4"_s, Qt::CaseInsensitive) != 0 && paper.compare(u"Letter"_s, Qt::CaseInsensitive) != 0)
        return usageError(u"--paper erwartet A4 oder Letter."_s);
    bool anyPerson = false;
    for (const auto &[option, value] : parsed->ordered)
        anyPerson = anyPerson || option == QLatin1String("--person");
    if (!anyPerson && !parsed->flags.contains(u"--selected"_s) && !parsed->flags.contains(u"--all"_s))
        return usageError(u"report erwartet --person, --selected oder --all."_s);

    TCliUserInterface ui;
    TCliDatabase database(parsed->positional[1]);
    if (!database.ok())
        return exitFailure;
    const std::optional<QList<int>> ids = reportPersons(*parsed, *TheDatabase);
    if (!ids)
        return exitUsage;
    if (ids->value(0) == -1)
        return exitFailure;
    if (ids->isEmpty())
        return failure(u"Es gibt nichts zu drucken."_s);

    report->persons = *ids;
    report->general = TheConfiguration->druckAllgemeinOptions();
    report->options = TheConfiguration->druckListOptions(tree ? TDruckListKind::BaumList : TDruckListKind::PersonList);
    if (tree) {
        tree->startNumber = parsed->values.value(u"--start-number"_s, TheConfiguration->option(10));
        if (generations > 0)
            tree->options.maxGen = generations;
    }
    report->paper = paper.compare(u"Letter"_s, Qt::CaseInsensitive) == 0 ? QPageSize::Letter : QPageSize::A4;
    report->orientation = parsed->flags.contains(u"--landscape"_s) ? QPageLayout::Landscape : QPageLayout::Portrait;
    const QString target = pdf ? parsed->values.value(u"--pdf"_s) : parsed->values.value(u"--txt"_s);
    const TJobResult result = jobRunner().run(report->reportTitle(nullptr).trimmed(), [&] {
        const TJobEnd end = pdf ? report->writePdfFile(target) : report->writeTextFile(target);
        return end == TJobEnd::Done;
    });
    if (!result)
        return exitFailure;   // the reason is on stderr
    return *result == TJobEnd::Done ? exitOk : exitFailure;
}

// ------------------------------------------------ registers and special lists

namespace {

// A whole number from `min` on for `option`, or nullopt after the usage error.
std::optional<int> numberOption(const TArguments &parsed, const QString &option, int min, int max)
{
    bool ok = false;
    const int n = parsed.values.value(option).toInt(&ok);
    if (!ok || n < min || n > max) {
        usageError(u"%1 erwartet eine Zahl von %2 bis %3."_s.arg(option).arg(min).arg(max));
        return std::nullopt;
    }
    return n;
}

// The command line's user interface, with the status line on stderr: the
// album's "Bild … kann nicht geladen werden." must reach the user here too.
// Installs itself for its lifetime; everything else goes to `inner`.
class TStatusOnStderr final : public TUserInterface
{
public:
    explicit TStatusOnStderr(TUserInterface &inner) : m_inner(inner) { setUserInterface(this); }
    ~TStatusOnStderr() override { setUserInterface(&m_inner); }
    TAnswer ask(const QString &text, int buttons, TAnswer answer) override { return m_inner.ask(text, buttons, answer); }
    void errorBox(const QString &text) override { m_inner.errorBox(text); }
    void warningBox(const QString &text) override { m_inner.warningBox(text); }
    void informationBox(const QString &text) override { m_inner.informationBox(text); }
    std::optional<QString> askText(const QString &caption, const QString &prompt, const QString &initial) override
    {
        return m_inner.askText(caption, prompt, initial);
    }
    void logMessage(const QString &text) override { m_inner.logMessage(text); }
    void showStatus(const QString &text) override { err() << text << '\n'; }
    void beginProgress(const QString &caption, qint64 total) override { m_inner.beginProgress(caption, total); }
    bool stepProgress(qint64 done) override { return m_inner.stepProgress(done); }
    void endProgress() override { m_inner.endProgress(); }

private:
    TUserInterface &m_inner;
};

// Applies the options of the command line to `list` and its settings;
// false after a usage error.
bool applySearchOptions(const QString &kind, const TArguments &parsed, TDruckSuchListe &list)
{
    TDruckListOptions &options = list.options;
    const auto number = [&](const QString &option, int min, int max, int &target) {
        if (!parsed.values.contains(option))
            return true;
        const std::optional<int> n = numberOption(parsed, option, min, max);
        if (n)
            target = *n;
        return n.has_value();
    };
    const auto flag = [&](const QString &option) { return parsed.flags.contains(option); };
    if (!number(u"--generations"_s, 1, 999, options.ints[0]) || !number(u"--columns"_s, 1, 20, options.ints[0])
        || !number(u"--rows"_s, 1, 20, options.ints[1]))
        return false;
    if (kind == QLatin1String("spitzenahnen") && flag(u"--women"_s))
        options.bools[0] = false;
    if (kind == QLatin1String("adressliste")) {
        options.bools[0] = options.bools[0] || flag(u"--salutation"_s);
        options.bools[1] = options.bools[1] || flag(u"--phone"_s);
    }
    if (auto *reg = dynamic_cast<TDruckRegister *>(&list)) {
        reg->searchText = parsed.values.value(u"--search"_s);
        const QString mode = parsed.values.value(u"--mode"_s, u"anfang"_s);
        const QStringList modes{u"wort"_s, u"anfang"_s, u"teil"_s};
        if (!modes.contains(mode)) {
            usageError(u"--mode erwartet wort, anfang oder teil."_s);
            return false;
        }
        reg->compareMode = int(modes.indexOf(mode));
    }
    if (auto *names = dynamic_cast<TDruckNamensListe *>(&list)) {
        names->byFrequency = flag(u"--by-frequency"_s);
        if (parsed.values.contains(u"--fields"_s)) {
            const QStringList fields = parsed.values.value(u"--fields"_s).split(u',', Qt::SkipEmptyParts);
            const bool places = dynamic_cast<TDruckOrtsListe *>(&list) != nullptr;
            const QStringList known = places ? QStringList{u"buergerort"_s, u"wohnort"_s, u"andere"_s}
                                             : QStringList{u"nachname"_s, u"famname"_s, u"vorname"_s};
            for (const QString &field : fields)
                if (!known.contains(field)) {
                    usageError(u"--fields kennt hier nur %1."_s.arg(known.join(u", "_s)));
                    return false;
                }
            if (auto *placeList = dynamic_cast<TDruckOrtsListe *>(&list)) {
                placeList->buergerort = fields.contains(u"buergerort"_s);
                placeList->wohnort = fields.contains(u"wohnort"_s);
                placeList->andereOrte = fields.contains(u"andere"_s);
            } else {
                names->nachname = fields.contains(u"nachname"_s);
                names->famname = fields.contains(u"famname"_s);
                names->vorname = fields.contains(u"vorname"_s);
            }
        }
    }
    if (kind == QLatin1String("fotoalbum")) {
        options.bools[0] = options.bools[0] || flag(u"--filenames"_s);
        options.bools[1] = options.bools[1] || flag(u"--sort-by-file"_s);
    }
    if (auto *calendar = dynamic_cast<TDruckKalender *>(&list)) {
        if (!number(u"--year"_s, 1, 9999, calendar->year) || !number(u"--from"_s, 0, 9999, calendar->fromYear)
            || !number(u"--to"_s, 0, 9999, calendar->toYear))
            return false;
        if (parsed.values.contains(u"--event"_s)) {
            const QString event = parsed.values.value(u"--event"_s);
            if (event != QLatin1String("geburt") && event != QLatin1String("tod")) {
                usageError(u"--event erwartet geburt oder tod."_s);
                return false;
            }
            options.ints[2] = event == QLatin1String("tod") ? 1 : 0;
        }
        if (parsed.values.contains(u"--every"_s)) {
            const QString every = parsed.values.value(u"--every"_s);
            const QStringList steps{u"1"_s, u"5"_s, u"50"_s};
            if (!steps.contains(every)) {
                usageError(u"--every erwartet 1, 5 oder 50."_s);
                return false;
            }
            options.ints[3] = int(steps.indexOf(every));
        }
    }
    return true;
// --- the index cards and the local family book

namespace {

// A date of --geburt-nach and --geburt-vor: "1850.03.05" as stored, or
// "05.03.1850" as the date fields show it; zeros for unknown parts.
std::optional<GenDate> cliDate(const QString &text)
{
    static const QRegularExpression stored(u"^\\d{4}\\.\\d{2}\\.\\d{2}$"_s);
    static const QRegularExpression shown(u"^(\\d{2})\\.(\\d{2})\\.(\\d{4})$"_s);
    if (stored.match(text).hasMatch())
        return text;
    const QRegularExpressionMatch m = shown.match(text);
    if (m.hasMatch())
        return m.captured(3) + u'.' + m.captured(2) + u'.' + m.captured(1);
    return std::nullopt;
}

} // namespace

int searchListCommand(const QStringList &args)
{
    const auto parsed = parseArguments(args,
                                       {u"--paper"_s, u"--pdf"_s, u"--txt"_s, u"--csv"_s, u"--generations"_s,
                                        u"--columns"_s, u"--rows"_s, u"--search"_s, u"--mode"_s, u"--fields"_s,
                                        u"--year"_s, u"--from"_s, u"--to"_s, u"--every"_s, u"--event"_s},
                                       {u"--landscape"_s, u"--women"_s, u"--salutation"_s, u"--phone"_s,
                                        u"--by-frequency"_s, u"--filenames"_s, u"--sort-by-file"_s});
int cardReportCommand(const QStringList &args)
{
    const auto parsed = parseArguments(args,
                                       {u"--person"_s, u"--paper"_s, u"--pdf"_s, u"--txt"_s, u"--name"_s, u"--ort"_s,
                                        u"--buergerort"_s, u"--geburt-nach"_s, u"--geburt-vor"_s},
                                       {u"--frauen"_s, u"--landscape"_s});
    if (!parsed)
        return exitUsage;
    if (parsed->positional.size() != 2)
        return usageError(u"report erwartet eine Listenart und eine Konfigurationsdatei."_s);
    const QString kind = parsed->positional[0];
    std::unique_ptr<TDruckSuchListe> list = makeSearchList(kind);
    const int outputs = int(parsed->values.contains(u"--pdf"_s)) + int(parsed->values.contains(u"--txt"_s))
        + int(parsed->values.contains(u"--csv"_s));
    if (outputs != 1)
        return usageError(u"report erwartet genau eine der Optionen --pdf, --txt und --csv."_s);
    const auto *addresses = dynamic_cast<TDruckAddressListe *>(list.get());
    if (parsed->values.contains(u"--csv"_s) && !addresses)
        return usageError(u"--csv gibt es nur für die Adressliste."_s);
    if (parsed->values.contains(u"--txt"_s) && !list->hasTextFile())
        return usageError(u"Der Kalender hat keine Textausgabe; bitte --pdf verwenden."_s);
    const bool card = kind == QLatin1String("karteiblatt");
    const bool book = kind == QLatin1String("ortsfamilienbuch");
    bool anyPerson = false;
    for (const auto &[option, value] : parsed->ordered)
        anyPerson = anyPerson || option == QLatin1String("--person");
    if (card && !anyPerson)
        return usageError(u"karteiblatt erwartet --person."_s);
    if (!card && anyPerson)
        return usageError(u"--person gilt nur für karteiblatt."_s);
    const bool searchOptions = parsed->flags.contains(u"--frauen"_s) || parsed->values.contains(u"--name"_s)
        || parsed->values.contains(u"--ort"_s) || parsed->values.contains(u"--buergerort"_s)
        || parsed->values.contains(u"--geburt-nach"_s)
        || parsed->values.contains(u"--geburt-vor"_s);
    if (!book && searchOptions)
        return usageError(u"--name, --ort, --buergerort, --geburt-nach, --geburt-vor und --frauen gelten nur "
                          u"für ortsfamilienbuch."_s);
    TOFBSearch search;
    for (const auto &[option, target] : {std::pair{u"--geburt-nach"_s, &search.geburtStart},
                                         std::pair{u"--geburt-vor"_s, &search.geburtEnd}}) {
        if (!parsed->values.contains(option))
            continue;
        const std::optional<GenDate> date = cliDate(parsed->values.value(option));
        if (!date)
            return usageError(option + u" erwartet ein Datum wie 05.03.1850 oder 1850.03.05."_s);
        *target = *date;
    }
    const bool pdf = parsed->values.contains(u"--pdf"_s);
    const bool txt = parsed->values.contains(u"--txt"_s);
    if (pdf == txt)
        return usageError(u"report erwartet genau eine der Optionen --pdf und --txt."_s);
    if (txt && kind == QLatin1String("leereskarteiblatt"))
        return usageError(u"Das leere Karteiblatt gibt es nicht als Textdatei."_s);
    const QString paper = parsed->values.value(u"--paper"_s, u"A4"_s);
    if (paper.compare(u"A4"_s, Qt::CaseInsensitive) != 0 && paper.compare(u"Letter"_s, Qt::CaseInsensitive) != 0)
        return usageError(u"--paper erwartet A4 oder Letter."_s);

    TCliUserInterface ui;
    TCliDatabase database(parsed->positional[1]);
    if (!database.ok())
        return exitFailure;
    list->general = TheConfiguration->druckAllgemeinOptions();
    list->options = TheConfiguration->druckListOptions(list->settingsKind());
    if (!applySearchOptions(kind, *parsed, *list))
        return exitUsage;
    if (auto *album = dynamic_cast<TDruckFotoalbum *>(list.get()))
        album->mediaDirectory = TheConfiguration->mediaDirectory();
    list->paper = paper.compare(u"Letter"_s, Qt::CaseInsensitive) == 0 ? QPageSize::Letter : QPageSize::A4;
    list->orientation = parsed->flags.contains(u"--landscape"_s) ? QPageLayout::Landscape : QPageLayout::Portrait;

    const TStatusOnStderr status(ui);
    const TJobResult searched = jobRunner().run(list->reportTitle(nullptr).trimmed(), [&] { return list->search(*TheDatabase); });
    if (!searched || *searched != TJobEnd::Done)
        return exitFailure;
    out() << list->statusText() << '\n';
    if (list->entries.isEmpty())
        return failure(u"Es gibt nichts zu drucken."_s);
    if (parsed->values.contains(u"--csv"_s)) {
        const TResult<void> written = addresses->writeCsvFile(parsed->values.value(u"--csv"_s));
        return written ? exitOk : failure(written.error());
    }
    const bool pdf = parsed->values.contains(u"--pdf"_s);
    const QString target = pdf ? parsed->values.value(u"--pdf"_s) : parsed->values.value(u"--txt"_s);
    const TJobResult result = jobRunner().run(list->reportTitle(nullptr).trimmed(), [&] {
        const TJobEnd end = pdf ? list->writePdfFile(target) : list->writeTextFile(target);
    std::unique_ptr<TDruckListe> report;
    if (card) {
        auto cards = std::make_unique<TDruckPerson2>();
        for (const auto &[option, value] : parsed->ordered) {
            if (option != QLatin1String("--person"))
                continue;
            bool ok = false;
            const int id = value.toInt(&ok);
            if (!ok || id <= 0)
                return usageError(u"--person erwartet eine Personennummer."_s);
            if (!TheDatabase->existsPerson(id))
                return failure(u"Eine Person mit der Nummer %1 gibt es nicht."_s.arg(id));
            if (!cards->persons.contains(id))
                cards->persons << id;
        }
        report = std::move(cards);
    } else if (book) {
        const TDruckListOptions &options = TheConfiguration->druckListOptions(TDruckListKind::OFB);
        search.name = parsed->values.value(u"--name"_s);
        search.ort = parsed->values.value(u"--ort"_s);
        search.buergerort = parsed->values.value(u"--buergerort"_s);
        search.womenToo = parsed->flags.contains(u"--frauen"_s);
        search.marriedName = options.bools[1];
        const std::optional<std::vector<TOFBEntry>> entries = searchFamilyBook(*TheDatabase, search);
        if (!entries)
            return exitFailure;
        if (entries->empty())
            return failure(u"Es gibt nichts zu drucken."_s);
        auto ofb = std::make_unique<TDruckOFB>();
        ofb->title = ofbTitle(search.name, search.ort);
        for (const TOFBEntry &entry : *entries)
            ofb->persons << entry.Id;
        report = std::move(ofb);
    } else {
        auto blank = std::make_unique<TDruckKarteiLeer>();
        blank->factTitles = TheConfiguration->diversesTitles();
        report = std::move(blank);
    }
    report->general = TheConfiguration->druckAllgemeinOptions();
    report->options = TheConfiguration->druckListOptions(book ? TDruckListKind::OFB : TDruckListKind::Person);
    report->paper = paper.compare(u"Letter"_s, Qt::CaseInsensitive) == 0 ? QPageSize::Letter : QPageSize::A4;
    report->orientation = parsed->flags.contains(u"--landscape"_s) ? QPageLayout::Landscape : QPageLayout::Portrait;
    const QString target = pdf ? parsed->values.value(u"--pdf"_s) : parsed->values.value(u"--txt"_s);
    const TJobResult result = jobRunner().run(report->reportTitle(nullptr).trimmed(), [&] {
        const TJobEnd end = pdf ? report->writePdfFile(target) : report->writeTextFile(target);
        return end == TJobEnd::Done;
    });
    if (!result)
        return exitFailure;
    return *result == TJobEnd::Done ? exitOk : exitFailure;
}
