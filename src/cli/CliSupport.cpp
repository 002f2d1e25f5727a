/*
 * Shared plumbing of the command-line commands: lazily made stdout and stderr streams, usage and
 * failure reporting that return the exit codes, an argument splitter, and TCliDatabase, which
 * keeps a configuration open for its own lifetime. A command parses its arguments first and only
 * then opens the database. Both reporting functions flush stderr, so their text is out before the
 * exit code is returned.
 */
#include "cli/CliSupport.h"
#include "shell/AccessLayerHooks.h"
#include "shell/Configuration.h"
#include "base/ConfigurationError.h"
#include "store/AhnenDB.h"
#include "store/engine/EngineError.h"

using namespace Qt::StringLiterals;

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

int usageError(const QString &message)
{
    if (!message.isEmpty())
        err() << message << '\n' << '\n';
    err() << usageText();
    err().flush();
    return exitUsage;
}

int failure(const QString &message)
{
    err() << message << '\n';
    err().flush();
    return exitFailure;
}

std::optional<TArguments> parseArguments(const QStringList &args, const QStringList &valueOptions,
                                         const QStringList &flagOptions)
{
    TArguments parsed;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Any argument not starting with "--" is positional, including "-h" and negative numbers
        // such as "-1".
        if (!a.startsWith(QLatin1String("--"))) {
            parsed.positional << a;
        } else if (valueOptions.contains(a)) {
            if (i + 1 >= args.size()) {
                usageError(u"Die Option %1 braucht einen Wert."_s.arg(a));
                return std::nullopt;
            }
            // A repeated option overwrites its entry in values but keeps every pair in ordered:
            // "--person 3 --person 5" leaves values "5" and ordered both pairs.
            parsed.values.insert(a, args[++i]);
            parsed.ordered.append({a, args[i]});
        } else if (flagOptions.contains(a)) {
            parsed.flags << a;
        } else {
            usageError(u"Unbekannte Option %1."_s.arg(a));
            return std::nullopt;
        }
    }
    return parsed;
}

TCliDatabase::TCliDatabase(const QString &configFile)
{
    installAccessLayerHooks();
    try {
        openConfiguration(configFile);
        m_ok = true;
        if (TheConfiguration->readOnlyDirectory())
            err() << kReadOnlyDatabaseNotice << '\n';
        if (TheDatabase && TheDatabase->keyTableCreated()) {
            // The window asks before it rebuilds; a command has nobody to
            // ask and needs the index for what it does.
            TheDatabase->rebuildKeywordIndex(false);
            TheDatabase->clearKeyTableCreated();
            err() << u"Die Tabelle key.DB fehlte; sie wurde neu angelegt und die Schlüsselworte "
                     "wurden neu erstellt."_s
                  << '\n';
        }
    } catch (const EConfiguration &e) {
        failure(e.message());
    } catch (const EDBEngineError &e) {
        failure(e.fullText());
    }
}

TCliDatabase::~TCliDatabase()
{
    // Closes only what the constructor opened; a failed open leaves nothing to close.
    if (m_ok)
        closeConfiguration();
}
