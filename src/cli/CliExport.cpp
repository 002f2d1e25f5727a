// kinlore-cli export-text, foko, tinytafel: the exports for other programs
// without their windows.
#include "cli/CliSupport.h"
#include "exchange/FokoExport.h"
#include "exchange/TextExport.h"
#include "exchange/TinyTafelExport.h"
#include "shell/Configuration.h"
#include "store/AhnenDB.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Runs `format` on the open database: the written files on stdout, then the
// closing message; a failure as exit code 2.
int runFormat(TExportFormat &format)
{
    // Each written file is printed in the platform's native path form, one per line, before the
    // message.
    const TResult<TExportDone> done = format.write(*TheDatabase);
    if (!done)
        return failure(done.error());
    for (const QString &file : done->files)
        out() << QDir::toNativeSeparators(file) << '\n';
    out() << done->message << '\n';
    out().flush();
    return exitOk;
}

// The persons of a surname list: the whole database, or with --person ID
// the person and its ancestors. nullopt after the usage error or failure
// (`code` set).
std::optional<TSurnameListOptions> surnameScope(const TArguments &parsed, int &code)
{
    // A default TSurnameListOptions covers the whole database; it is returned unchanged when
    // --person is absent, and --all is checked only together with --person.
    TSurnameListOptions list;
    if (!parsed.values.contains(u"--person"_s))
        return list;
    if (parsed.flags.contains(u"--all"_s)) {
        code = usageError(u"--all und --person schliessen sich aus."_s);
        return std::nullopt;
    }
    // The number must be a positive integer and name an existing person. The test needs
    // TheDatabase, so callers run this only after the database is open.
    bool ok = false;
    const int id = parsed.values.value(u"--person"_s).toInt(&ok);
    if (!ok || id <= 0) {
        code = usageError(u"--person erwartet eine Personennummer."_s);
        return std::nullopt;
    }
    if (!TheDatabase->existsPerson(id)) {
        code = failure(u"Eine Person mit der Nummer %1 gibt es nicht."_s.arg(id));
        return std::nullopt;
    }
    // With a valid --person, the scope becomes the ancestors of that person.
    list.scope = TPersonScope::Vorfahren;
    list.startId = id;
    return list;
}

// foko and tinytafel: KL OUT and the person options.
std::optional<TArguments> surnameArguments(const QString &command, const QStringList &args, bool withAll)
{
    // Only foko passes withAll, so --all is accepted as a flag for foko alone. A wrong count of
    // positional arguments prints the usage error here and yields nullopt, the same as a parse
    // failure; the caller then returns exitUsage.
    std::optional<TArguments> parsed =
        parseArguments(args, {u"--person"_s}, withAll ? QStringList{u"--all"_s} : QStringList{});
    if (parsed && parsed->positional.size() != 2) {
        usageError(u"%1 erwartet eine Konfigurationsdatei und eine Ausgabedatei."_s.arg(command));
        return std::nullopt;
    }
    return parsed;
}

} // namespace

// Handles the export-text command: parses the separator and flags, opens the database, fills the
// remaining options from the configuration and writes through runFormat.
int exportTextCommand(const QStringList &args)
{
    const auto parsed = parseArguments(args, {u"--sep"_s}, {u"--names"_s, u"--comments"_s, u"--crlf"_s});
    if (!parsed)
        return exitUsage;
    if (parsed->positional.size() != 2)
        return usageError(u"export-text erwartet eine Konfigurationsdatei und ein Verzeichnis."_s);
    TTextExportOptions options;
    // --sep defaults to ";". "TAB" in any case or a literal tab character selects the tab and the
    // ".txt" extension; ";" and "," keep the extension the options already hold.
    const QString sep = parsed->values.value(u"--sep"_s, u";"_s);
    if (sep.compare(u"TAB"_s, Qt::CaseInsensitive) == 0 || sep == u"\t"_s) {
        options.separator = u'\t';
        options.extension = u".txt"_s;
    } else if (sep == u";"_s || sep == u","_s) {
        options.separator = sep.at(0);
    } else {
        return usageError(u"--sep erwartet TAB, \";\" oder \",\"."_s);
    }
    // A relative target directory is resolved against the current working directory.
    options.directory = QFileInfo(parsed->positional[1]).absoluteFilePath();
    options.Feldnamen = parsed->flags.contains(u"--names"_s);
    options.Kommentare = parsed->flags.contains(u"--comments"_s);
    // Zeilenumbruch is 1 with --crlf and 0 without it.
    options.Zeilenumbruch = parsed->flags.contains(u"--crlf"_s) ? 1 : 0;

    TCliUserInterface ui;
    TCliDatabase database(parsed->positional[0]);
    if (!database.ok())
        return exitFailure;
    // The title and the media directory come from TheConfiguration, so they can be read only after
    // the database has opened successfully.
    options.title = TheConfiguration->allgemein().Titel;
    options.mediaDirectory = TheConfiguration->mediaDirectory();
    TTextExport format(options);
    return runFormat(format);
}

int fokoCommand(const QStringList &args)
{
    // Handles foko: the output path is made absolute, and the society and member number from the
    // user settings are passed to the export.
    const std::optional<TArguments> parsed = surnameArguments(u"foko"_s, args, true);
    if (!parsed)
        return exitUsage;
    TCliUserInterface ui;
    TCliDatabase database(parsed->positional[0]);
    if (!database.ok())
        return exitFailure;
    // surnameScope overwrites code only when it returns nullopt; that exit code has already been
    // reported.
    int code = exitOk;
    const std::optional<TSurnameListOptions> list = surnameScope(*parsed, code);
    if (!list)
        return code;
    const TBenutzerSettings &user = TheConfiguration->benutzer();
    TFokoExport format(*list, QFileInfo(parsed->positional[1]).absoluteFilePath(), user.GenealVerein,
                       user.MitgliedNr);
    return runFormat(format);
}

int tinyTafelCommand(const QStringList &args)
{
    // Handles tinytafel: the same scope handling as foko, but --all is not accepted, and the full
    // user settings are handed to the export.
    const std::optional<TArguments> parsed = surnameArguments(u"tinytafel"_s, args, false);
    if (!parsed)
        return exitUsage;
    TCliUserInterface ui;
    TCliDatabase database(parsed->positional[0]);
    if (!database.ok())
        return exitFailure;
    int code = exitOk;
    const std::optional<TSurnameListOptions> list = surnameScope(*parsed, code);
    if (!list)
        return code;
    TTinyTafelExport format(*list, QFileInfo(parsed->positional[1]).absoluteFilePath(), TheConfiguration->benutzer());
    return runFormat(format);
}
