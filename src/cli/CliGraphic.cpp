// kinlore-cli graphic: builds, lays out and writes an ancestor graphic;
// graphic-info and graphic-render: a saved graphic file.
#include "cli/CliSupport.h"
#include "graphic/GraphicDoc.h"
#include "graphic/GraphicExport.h"
#include "graphic/GraphicFile.h"
#include "graphic/GraphicPrint.h"
#include "reports/PagePrinter.h"
#include "graphic/GraphicSource.h"
#include "base/JobRunner.h"
#include "search/PersonSelection.h"
#include "shell/Configuration.h"
#include "store/AhnenDB.h"

#include <QRegularExpression>

#include <climits>

using namespace Qt::StringLiterals;

namespace {

// Applies the command's flags to the database's graphic settings; false
// (after the usage error) for a value out of range.
bool applyFlags(const TArguments &a, TGraphicSettings &s)
{
    // ok is shared with the lambda. After the first bad value every later number call does
    // nothing, so only one usage error is printed.
    bool ok = true;
    auto number = [&](const QString &option, int low, int high, int &target) {
        if (!ok || !a.values.contains(option))
            return;
        bool parsed = false;
        const int v = a.values[option].toInt(&parsed);
        if (!parsed || v < low || v > high) {
            usageError(u"Die Option %1 erwartet eine Zahl von %2 bis %3."_s.arg(option).arg(low).arg(high));
            ok = false;
            return;
        }
        target = v;
    };
    number(u"--kind"_s, 0, 2, s.options.BaumArt);
    // Kinds 0 and 2 show spouses and kind 1 does not; this is set only when --kind is given and
    // valid.
    if (ok && a.values.contains(u"--kind"_s))
        s.options.Ehepartner = s.options.BaumArt != 1;   // as the settings dialog does on a change of kind
    number(u"--orientation"_s, 0, 3, s.orientation);
    number(u"--max-persons"_s, 1, 1000000, s.options.MaxPersonen);
    // The value must look like "-N:M" with one or two digits on each side, and the minus is
    // optional. "-3:2" and "3:2" both give MinGenerationen -3 and MaxGenerationen 2. A part above
    // 50 is refused.
    if (ok && a.values.contains(u"--generations"_s)) {
        static const QRegularExpression form(u"^-?(\\d{1,2}):(\\d{1,2})$"_s);
        const QRegularExpressionMatch m = form.match(a.values[u"--generations"_s]);
        if (!m.hasMatch() || m.captured(1).toInt() > 50 || m.captured(2).toInt() > 50) {
            usageError(u"Die Option --generations erwartet -N:M mit N und M von 0 bis 50."_s);
            return false;
        }
        s.options.MinGenerationen = -m.captured(1).toInt();
        s.options.MaxGenerationen = m.captured(2).toInt();
    }
    return ok;
}

// Each picture option is paired with the format it selects; pictureFormat checks them in this
// order.
const QList<std::pair<QString, TGraphicFormat>> kFormats = {
    {u"--svg"_s, TGraphicFormat::Svg}, {u"--pdf"_s, TGraphicFormat::Pdf}, {u"--png"_s, TGraphicFormat::Png},
    {u"--emf"_s, TGraphicFormat::Emf}};

// The one picture format among the options: its file and format; nullopt
// when there is none, `ambiguous` set when there are several.
std::optional<std::pair<QString, TGraphicFormat>> pictureFormat(const TArguments &a, bool &ambiguous)
{
    // found keeps the last match, and ambiguous turns true at the second one. For example, --svg a
    // --png b gives png with ambiguous set.
    std::optional<std::pair<QString, TGraphicFormat>> found;
    ambiguous = false;
    for (const auto &[option, f] : kFormats) {
        if (a.values.contains(option)) {
            ambiguous = ambiguous || found.has_value();
            found = std::pair{a.values[option], f};
        }
    }
    return found;
}

} // namespace

// Handles the graphic command: validates the arguments, builds the ancestor graphic of the given
// person, lays it out and writes a picture, a .klg file or both.
int graphicCommand(const QStringList &args)
{
    const auto parsed = parseArguments(args,
                                       {u"--kind"_s, u"--orientation"_s, u"--generations"_s, u"--max-persons"_s,
                                        u"--svg"_s, u"--pdf"_s, u"--png"_s, u"--emf"_s, u"--klg"_s},
                                       {});
    if (!parsed)
        return exitUsage;
    const TArguments &a = *parsed;
    bool idOk = false;
    // QStringList::value(1) gives an empty string when the number is missing, so toInt fails; this
    // is checked together with the count.
    const int id = a.positional.value(1).toInt(&idOk);
    if (a.positional.size() != 2 || !idOk || id <= 0)
        return usageError(u"graphic erwartet eine Konfigurationsdatei und eine Personennummer."_s);
    bool ambiguous = false;
    const auto picture = pictureFormat(a, ambiguous);
    const QString klg = a.values.value(u"--klg"_s);
    // At least one output is required, and at most one picture format; --klg may be combined with
    // a picture.
    if (ambiguous || (!picture && klg.isEmpty()))
        return usageError(u"graphic erwartet --klg oder eine der Optionen --svg, --pdf, --png und --emf (oder beides)."_s);

    TCliUserInterface ui;
    TCliDatabase database(a.positional[0]);
    if (!database.ok())
        return exitFailure;
    // The configured graphic settings are changed by the flags. A bad flag is detected only here,
    // after the database has opened.
    TGraphicSettings settings = graphicSettings(*TheConfiguration);
    if (!applyFlags(a, settings))
        return exitUsage;
    TGraphicDoc doc;
    doc.loadOptions(settings);
    // The person filter tests the selection stored with the database
    // ("selpers.lst"), which the program loads when it opens a database.
    if (settings.personFilter != 0)
        loadPersonSelection(TheConfiguration->databaseDirectory());
    doc.setSelection(&PersonSelection());
    TDatabaseGraphicSource source(*TheDatabase);
    bool found = false;
    TResult<void> written;
    // The job always reports true; found and written are checked after it. The .klg file is saved
    // only while written still holds success, so a failed picture export skips it.
    const TJobResult result = jobRunner().run(u"Ahnengrafik"_s, [&] {
        found = doc.buildFromPerson(source, id);
        if (found) {
            doc.layout();
            if (picture)
                written = exportGraphic(doc, picture->second, picture->first);
            if (written && !klg.isEmpty())
                written = saveGraphicFile(doc, klg);
        }
        return true;
    });
    if (!result)
        return exitFailure;   // the reason is already on stderr
    if (!found)
        return failure(u"Person konnte in der Datenbank nicht gefunden werden!"_s);
    if (!written)
        return failure(written.error());
    // The count reported is the number of person boxes in the document.
    out() << doc.elements().size() << u" Personen für Ahnengrafik eingelesen."_s << '\n';
    out().flush();
    return exitOk;
}

// Handles graphic-info: loads a saved graphic with default settings, without any database, and
// prints its version, text encoding and object counts.
int graphicInfoCommand(const QStringList &args)
{
    const auto parsed = parseArguments(args, {}, {});
    if (!parsed)
        return exitUsage;
    if (parsed->positional.size() != 1)
        return usageError(u"graphic-info erwartet eine Ahnengrafik-Datei."_s);
    TCliUserInterface ui;
    TGraphicDoc doc;
    const auto info = loadGraphicFile(doc, parsed->positional[0], TGraphicSettings());
    if (!info)
        return failure(info.error());
    // Free objects that are TUserObjectImage are counted as pictures, and every other free object
    // as a text object.
    qsizetype pictures = 0;
    for (const auto &o : doc.freeObjects())
        pictures += dynamic_cast<const TUserObjectImage *>(o.get()) != nullptr;
    out() << u"Version: "_s << info->version << (info->utf8 ? u" (Texte in UTF-8)"_s : u" (Texte in Windows-1252)"_s)
          << '\n'
          << u"Personenkästen: "_s << doc.elements().size() << '\n'
          << u"Cluster: "_s << doc.clusters().size() << '\n'
          << u"Verbindungen: "_s << doc.edges().size() << '\n'
          << u"Bildobjekte: "_s << pictures << '\n'
          << u"Textobjekte: "_s << qsizetype(doc.freeObjects().size()) - pictures << '\n'
          << u"Ausgangsperson: "_s << doc.rootPersonId() << '\n'
          << u"Grösse: "_s << doc.drawingWidth() << u" x "_s << doc.drawingHeight() << '\n';
    out().flush();
    return exitOk;
}

namespace {

// graphic-render --pages: the tiles as the tiled print records them, A4
// portrait with margins of 10 mm, into a PDF.
int renderPages(const TArguments &a)
{
    bool ok = true;
    // The lambda returns the parsed value even when it is out of range; ok only records the
    // problem, and all three options are checked together below.
    auto number = [&](const QString &option, int fallback, int low, int high) {
        if (!a.values.contains(option))
            return fallback;
        bool parsed = false;
        const int v = a.values[option].toInt(&parsed);
        ok = ok && parsed && v >= low && v <= high;
        return v;
    };
    // Without the options, zoom is 100 and from and to are 0. A bad --from or --to also leads to
    // the usage message, even though it names only --zoom.
    const int zoom = number(u"--zoom"_s, 100, 1, 9999);
    const int from = number(u"--from"_s, 0, 0, INT_MAX);
    const int to = number(u"--to"_s, 0, 0, INT_MAX);
    if (a.positional.size() != 1 || !a.values.contains(u"--pdf"_s) || !ok)
        return usageError(u"graphic-render --pages erwartet eine Ahnengrafik-Datei, --pdf DATEI und für --zoom eine Zahl von 1 bis 9999."_s);
    TCliUserInterface ui;
    TGraphicDoc doc;
    const auto info = loadGraphicFile(doc, a.positional[0], TGraphicSettings());
    if (!info)
        return failure(info.error());
    TPagePrinter printer;
    printer.setMargins(10, 10, 10, 10);
    TResult<bool> printed;
    // runGraphicStep returning false ends the command with exitFailure.
    if (!runGraphicStep([&] { printed = printGraphicTiles(doc, printer, zoom, from, to); }))
        return exitFailure;
    if (!printed)
        return failure(printed.error());
    // When printGraphicTiles reports false, the command ends successfully without writing a PDF.
    if (!*printed)
        return exitOk;
    const TResult<void> written = printer.writePdf(a.values[u"--pdf"_s]);
    if (!written)
        return failure(written.error());
    out() << printer.pageCount() << u" Seiten gedruckt."_s << '\n';
    out().flush();
    return exitOk;
}

} // namespace

// Handles graphic-render: a saved graphic written in one picture format or, with --pages, as
// printed tiles in a PDF.
int graphicRenderCommand(const QStringList &args)
{
    const auto parsed = parseArguments(args, {u"--svg"_s, u"--pdf"_s, u"--png"_s, u"--emf"_s, u"--zoom"_s, u"--from"_s,
                                              u"--to"_s},
                                       {u"--pages"_s});
    if (!parsed)
        return exitUsage;
    const TArguments &a = *parsed;
    // With --pages the other picture options are not looked at; renderPages needs only --pdf.
    if (a.flags.contains(u"--pages"_s))
        return renderPages(a);
    bool ambiguous = false;
    const auto picture = pictureFormat(a, ambiguous);
    // Exactly one of the four picture options must be given.
    if (a.positional.size() != 1 || ambiguous || !picture)
        return usageError(u"graphic-render erwartet eine Ahnengrafik-Datei und genau eine der Optionen --svg, --pdf, --png und --emf."_s);
    TCliUserInterface ui;
    TGraphicDoc doc;
    const auto info = loadGraphicFile(doc, a.positional[0], TGraphicSettings());
    if (!info)
        return failure(info.error());
    TResult<void> written;
    if (!runGraphicStep([&] { written = exportGraphic(doc, picture->second, picture->first); }))
        return exitFailure;
    if (!written)
        return failure(written.error());
    return exitOk;
}
