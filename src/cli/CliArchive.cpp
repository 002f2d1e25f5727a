// kinlore-cli backup / restore: the two archive dialogs without a window.
#include "cli/CliSupport.h"
#include "exchange/ArchiveBackup.h"
#include "exchange/ArchiveRestore.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Restoring from the command line: the warning about existing data and the
// replace questions are answered by --yes (OK, All) or refused (Abbrechen,
// No); a missing piece is never waited for.
class TRestoreUserInterface final : public TUserInterface
{
public:
    // The object installs itself as the process-wide interface for its lifetime and restores the
    // quiet default in its destructor, so it must stay alive for the whole restoreDatabase call.
    explicit TRestoreUserInterface(bool yes) : m_yes(yes) { setUserInterface(this); }
    ~TRestoreUserInterface() override { setUserInterface(nullptr); }
    TAnswer ask(const QString &text, int buttons, TAnswer) override
    {
        // Questions offering btAll are the replace questions: with --yes they get All, so every
        // further one is answered at once; without it each gets No.
        if (buttons & btAll)
            return m_yes ? TAnswer::All : TAnswer::No;
        // Only other questions are remembered when refused, so restoreCommand can repeat the
        // refused text in its failure message.
        if (!m_yes)
            m_refused = text;
        return m_yes ? TAnswer::Ok : TAnswer::Cancel;
    }
    void errorBox(const QString &text) override { err() << text << '\n'; }
    void warningBox(const QString &text) override { err() << text << '\n'; }
    void logMessage(const QString &text) override
    {
        // Of the log, only lines starting with "Unzulässiger" reach stderr; every other diagnostic
        // is dropped.
        if (text.startsWith(u"Unzulässiger"_s))
            err() << text << '\n';
    }
    QString refused() const { return m_refused; }

private:
    bool m_yes = false;
    QString m_refused;
};

} // namespace

int backupCommand(const QStringList &args)
{
    const std::optional<TArguments> parsed = parseArguments(args, {u"--piece-size"_s}, {});
    if (!parsed)
        return exitUsage;
    if (parsed->positional.size() != 2)
        return usageError(u"backup erwartet eine Konfigurationsdatei und eine Archivdatei."_s);
    TBackupOptions options;
    options.configFile = QFileInfo(parsed->positional[0]).absoluteFilePath();
    options.archivePath = QFileInfo(parsed->positional[1]).absoluteFilePath();
    // The path is made absolute first, but the message names the argument as it was typed.
    if (!QFileInfo(options.configFile).isFile())
        return failure(u"Die Konfigurationsdatei %1 wurde nicht gefunden."_s.arg(parsed->positional[0]));
    if (parsed->values.contains(u"--piece-size"_s)) {
        bool ok = false;
        const qint64 size = parsed->values.value(u"--piece-size"_s).toLongLong(&ok);
        // A value that is not a number, or is below 1024 bytes, is a usage error; without the
        // option the pieces come from pieceDisksFor for the archive path.
        if (!ok || size < 1024)
            return usageError(u"--piece-size erwartet eine Anzahl Bytes (mindestens 1024)."_s);
        options.pieces = fixedDisks(size);
    } else {
        options.pieces = pieceDisksFor(options.archivePath);
    }
    TCliUserInterface ui;
    const auto result = backupDatabase(options);
    if (!result)
        return failure(result.error());
    // result->second lists the files the backup wrote; they are printed with native separators
    // before the success line.
    for (const QString &file : result->second)
        out() << QDir::toNativeSeparators(file) << '\n';
    out() << u"Archiv-Datei wurde erfolgreich geschrieben."_s << '\n';
    out().flush();
    return exitOk;
}

int restoreCommand(const QStringList &args)
{
    const std::optional<TArguments> parsed = parseArguments(args, {}, {u"--yes"_s});
    if (!parsed)
        return exitUsage;
    if (parsed->positional.size() != 2)
        return usageError(u"restore erwartet eine Archivdatei und ein Verzeichnis."_s);
    TRestoreOptions options;
    options.archivePath = QFileInfo(parsed->positional[0]).absoluteFilePath();
    options.dataDirectory = QFileInfo(parsed->positional[1]).absoluteFilePath();
    // Media go to a "media" directory inside the data directory, and askForDisks is off so a
    // missing piece is never waited for.
    options.mediaDirectory = QDir(options.dataDirectory).filePath(u"media"_s);
    options.askForDisks = false;
    if (!QFileInfo(options.archivePath).isFile())
        return failure(u"Die Archivdatei %1 wurde nicht gefunden."_s.arg(parsed->positional[0]));
    TRestoreUserInterface ui(parsed->flags.contains(u"--yes"_s));
    const TResult<TRestoreDone> result = restoreDatabase(options);
    if (!result)
        return failure(result.error());
    // Without an error, an end other than Done comes from a refused question; the message starts
    // with that question's text, which stays empty when only replace questions were answered No.
    if (result->end != TRestoreEnd::Done)
        return failure(ui.refused() + u"\nEs wurde nichts verändert (mit --yes werden die Daten ersetzt)."_s);
    out() << QDir::toNativeSeparators(result->configFile) << '\n';
    out() << u"Archiv-Datei wurde erfolgreich eingelesen."_s << '\n';
    out().flush();
    return exitOk;
}
