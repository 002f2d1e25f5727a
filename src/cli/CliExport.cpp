// kinlore-cli export-text, foko, tinytafel: the exports for other programs
// without their windows.
#include "cli/CliSupport.h"
#include "exchange/TextExport.h"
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
    const TResult<TExportDone> done = format.write(*TheDatabase);
    if (!done)
        return failure(done.error());
    for (const QString &file : done->files)
        out() << QDir::toNativeSeparators(file) << '\n';
    out() << done->message << '\n';
    out().flush();
    return exitOk;
}

} // namespace

int exportTextCommand(const QStringList &args)
{
    const auto parsed = parseArguments(args, {u"--sep"_s}, {u"--names"_s, u"--comments"_s, u"--crlf"_s});
    if (!parsed)
        return exitUsage;
    if (parsed->positional.size() != 2)
        return usageError(u"export-text erwartet eine Konfigurationsdatei und ein Verzeichnis."_s);
    TTextExportOptions options;
    const QString sep = parsed->values.value(u"--sep"_s, u";"_s);
    if (sep.compare(u"TAB"_s, Qt::CaseInsensitive) == 0 || sep == u"\t"_s) {
        options.separator = u'\t';
        options.extension = u".txt"_s;
    } else if (sep == u";"_s || sep == u","_s) {
        options.separator = sep.at(0);
    } else {
        return usageError(u"--sep erwartet TAB, \";\" oder \",\"."_s);
    }
    options.directory = QFileInfo(parsed->positional[1]).absoluteFilePath();
    options.Feldnamen = parsed->flags.contains(u"--names"_s);
    options.Kommentare = parsed->flags.contains(u"--comments"_s);
    options.Zeilenumbruch = parsed->flags.contains(u"--crlf"_s) ? 1 : 0;

    TCliUserInterface ui;
    TCliDatabase database(parsed->positional[0]);
    if (!database.ok())
        return exitFailure;
    options.title = TheConfiguration->allgemein().Titel;
    options.mediaDirectory = TheConfiguration->mediaDirectory();
    TTextExport format(options);
    return runFormat(format);
}
