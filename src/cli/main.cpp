// kinlore-cli: core functions of Kinlore for scripts, checks and benchmarks.
// Exit codes: 0 success, 1 wrong usage (usage text on stderr), 2 failure
// (German message on stderr).
#include "shell/Configuration.h"
#include "store/ConfigurationError.h"
#include "store/DatabaseCreation.h"
#include "store/UserInterface.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>
#include <functional>

namespace {

enum TExitCode { exitOk = 0, exitUsage = 1, exitFailure = 2 };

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

const char16_t kUsage[] =
    u"Aufruf: kinlore-cli BEFEHL [ARGUMENTE]\n"
    u"\n"
    u"Befehle:\n"
    u"  create VERZEICHNIS [--name TITEL] [--media VERZEICHNIS] [--overwrite]\n"
    u"      Legt in VERZEICHNIS eine neue Datenbank an und gibt den Pfad ihrer\n"
    u"      Konfigurationsdatei aus. Ohne --media liegen die Mediadateien im\n"
    u"      Unterverzeichnis \"Media\". Bestehende Kinlore-Dateien werden nur mit\n"
    u"      --overwrite ersetzt; die alten Tabellen bleiben dann als \"Alt_\"-Tabellen.\n"
    u"  info KL\n"
    u"      Zeigt das Datenbank-Verzeichnis und die Anzahl der Datensätze jeder Tabelle.\n"
    u"  person KL ID [--json]\n"
    u"      Zeigt alle Angaben einer Person, mit --json als JSON-Objekt.\n"
    u"  dump KL\n"
    u"      Gibt die ganze Datenbank als JSON aus.\n"
    u"  hilfe\n"
    u"      Zeigt diesen Text.\n";

int usageError(const QString &message)
{
    if (!message.isEmpty())
        err() << message << '\n' << '\n';
    err() << QString::fromUtf16(kUsage);
    err().flush();
    return exitUsage;
}

int failure(const QString &message)
{
    err() << message << '\n';
    err().flush();
    return exitFailure;
}

// Questions are answered with Yes: the command checked beforehand what the
// user asked for. Messages go to stderr; the log window's lines are dropped.
class TCliUserInterface final : public TUserInterface
{
public:
    TAnswer ask(const QString &, int, TAnswer) override { return TAnswer::Yes; }
    void errorBox(const QString &text) override { err() << text << '\n'; }
    void warningBox(const QString &text) override { err() << text << '\n'; }
    void informationBox(const QString &text) override { err() << text << '\n'; }
    std::optional<QString> askText(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    void logMessage(const QString &) override {}
    void showStatus(const QString &) override {}
    void beginProgress(const QString &, qint64) override {}
    bool stepProgress(qint64) override { return true; }
    void endProgress() override {}
};

// The arguments of one command: positional ones and "--name value" options.
struct TArguments
{
    QStringList positional;
    QHash<QString, QString> values;
    QStringList flags;
};

// Splits `args`; nullopt (after the usage error) on an unknown option or a
// missing value.
std::optional<TArguments> parseArguments(const QStringList &args, const QStringList &valueOptions,
                                         const QStringList &flagOptions)
{
    TArguments parsed;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (!a.startsWith(QLatin1String("--"))) {
            parsed.positional << a;
        } else if (valueOptions.contains(a)) {
            if (i + 1 >= args.size()) {
                usageError(QStringLiteral("Die Option %1 braucht einen Wert.").arg(a));
                return std::nullopt;
            }
            parsed.values.insert(a, args[++i]);
        } else if (flagOptions.contains(a)) {
            parsed.flags << a;
        } else {
            usageError(QStringLiteral("Unbekannte Option %1.").arg(a));
            return std::nullopt;
        }
    }
    return parsed;
}

int createCommand(const QStringList &args)
{
    const auto parsed = parseArguments(args, {QStringLiteral("--name"), QStringLiteral("--media")},
                                       {QStringLiteral("--overwrite")});
    if (!parsed)
        return exitUsage;
    if (parsed->positional.size() != 1)
        return usageError(QStringLiteral("create erwartet genau ein Verzeichnis."));

    const QString databaseDir = QFileInfo(parsed->positional[0]).absoluteFilePath();
    const QString name = parsed->values.value(QStringLiteral("--name"), QFileInfo(databaseDir).fileName());
    QString mediaDir = parsed->values.value(QStringLiteral("--media"));
    mediaDir = mediaDir.isEmpty() ? QDir(databaseDir).filePath(QStringLiteral("Media"))
                                  : QFileInfo(mediaDir).absoluteFilePath();

    const QStringList existing = kinloreFilesIn(databaseDir);
    if (!existing.isEmpty() && !parsed->flags.contains(QStringLiteral("--overwrite")))
        return failure(QStringLiteral("Im Datenbank-Verzeichnis \"%1\" existieren bereits Kinlore-Dateien (%2). "
                                      "Sie werden nur mit --overwrite überschrieben.")
                           .arg(QDir::toNativeSeparators(databaseDir), existing.join(QStringLiteral(", "))));

    TCliUserInterface ui;
    setUserInterface(&ui);
    bool created = false;
    try {
        created = createDatabase(QDir::toNativeSeparators(databaseDir), QDir::toNativeSeparators(mediaDir), name);
    } catch (const EDBEngineError &e) {
        setUserInterface(nullptr);
        return failure(e.fullText());
    }
    setUserInterface(nullptr);
    if (!created)
        return failure(QStringLiteral("Die Datenbank wurde nicht erstellt."));
    out() << QDir::toNativeSeparators(QDir(databaseDir).filePath(QStringLiteral("Kinlore.kl"))) << '\n';
    return exitOk;
}

// Commands that need the open tables; the access layer provides them.
int notYetAvailable(const QString &command)
{
    return failure(QStringLiteral("Der Befehl %1 ist in dieser Version noch nicht verfügbar.").arg(command));
}

// The lines of the "Datenbank-Info" dialog. Counts straight from the
// engine's tables, which needs no access layer.
int infoCommand(const QStringList &args)
{
    if (args.size() != 1 || args[0].startsWith(QLatin1String("--")))
        return usageError(QStringLiteral("info erwartet genau eine Konfigurationsdatei."));
    static const struct { const char16_t *label; const char16_t *table; } rows[] = {
        {u"Anzahl Personen:", u"Person.DB"},
        {u"Anzahl Ehen:", u"Ehe.DB"},
        {u"Anzahl weitere Verbindungen:", u"Link.DB"},
        {u"Anzahl Multimediaeinträge:", u"Media.DB"},
        {u"Anzahl Einträge Diverses:", u"Divers.DB"},
        {u"Anzahl Schlüsselworte:", u"key.DB"},
        {u"Anzahl Fakteneinträge:", u"fact.DB"},
        {u"Anzahl Quelleneinträge:", u"source.DB"},
    };
    try {
        const TConfiguration config(args[0]);
        QStringList lines = {QStringLiteral("Speicherort der aktuellen Datenbank: ")
                             + QDir::toNativeSeparators(config.databaseDirectory())};
        for (const auto &row : rows) {
            TTable table;
            table.setDatabaseName(config.databaseDirectory());
            table.setTableName(QString::fromUtf16(row.table));
            table.open();
            lines << QString::fromUtf16(row.label) + QLatin1Char(' ') + QString::number(table.recordCount());
        }
        out() << lines.join(QLatin1Char('\n')) << '\n';
    } catch (const EConfiguration &e) {
        return failure(e.message());
    } catch (const EDBEngineError &e) {
        return failure(e.fullText());
    }
    return exitOk;
}

int personCommand(const QStringList &args)
{
    const auto parsed = parseArguments(args, {}, {QStringLiteral("--json")});
    if (!parsed)
        return exitUsage;
    bool isNumber = false;
    if (parsed->positional.size() != 2 || parsed->positional[1].toInt(&isNumber) <= 0 || !isNumber)
        return usageError(QStringLiteral("person erwartet eine Konfigurationsdatei und eine Personennummer."));
    return notYetAvailable(QStringLiteral("person"));
}

// Writes the rows of one table in the order of its primary key, one JSON
// object per line, keyed by column name. Streams row by row so that a large
// database needs no more memory than one row.
void dumpTable(const QString &directory, const QString &tableName)
{
    TTable table;
    table.setDatabaseName(directory);
    table.setTableName(tableName);
    table.open();
    bool first = true;
    for (table.first(); !table.eof(); table.next()) {
        QJsonObject row;
        for (const TFieldDef &field : table.fieldDefs())
            row.insert(field.name, QJsonValue::fromVariant(table.fieldValue(field.name)));
        out() << (first ? "\n" : ",\n") << QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact));
        first = false;
    }
}

// The whole database as one JSON object; the format later round-trip
// checks compare.
int dumpCommand(const QStringList &args)
{
    if (args.size() != 1 || args[0].startsWith(QLatin1String("--")))
        return usageError(QStringLiteral("dump erwartet genau eine Konfigurationsdatei."));
    static const struct { const char *key; const char16_t *table; } parts[] = {
        {"persons", u"Person.DB"}, {"marriages", u"Ehe.DB"}, {"links", u"Link.DB"},
        {"media", u"Media.DB"},    {"diverses", u"Divers.DB"},
    };
    try {
        const TConfiguration config(args[0]);
        out() << '{';
        bool first = true;
        for (const auto &part : parts) {
            out() << (first ? "" : ",\n") << '"' << part.key << "\":[";
            dumpTable(config.databaseDirectory(), QString::fromUtf16(part.table));
            out() << ']';
            first = false;
        }
        out() << "}\n";
        out().flush();
    } catch (const EConfiguration &e) {
        out().flush();
        return failure(e.message());
    } catch (const EDBEngineError &e) {
        out().flush();
        return failure(e.fullText());
    }
    return exitOk;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kinlore"));
    QCoreApplication::setApplicationName(QStringLiteral("kinlore-cli"));

    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return usageError(QString());
    const QString command = args.takeFirst();

    static const QHash<QString, std::function<int(const QStringList &)>> commands = {
        {QStringLiteral("create"), createCommand},
        {QStringLiteral("info"), infoCommand},
        {QStringLiteral("person"), personCommand},
        {QStringLiteral("dump"), dumpCommand},
    };
    if (command == QLatin1String("hilfe") || command == QLatin1String("--help")
        || command == QLatin1String("-h")) {
        out() << QString::fromUtf16(kUsage);
        return exitOk;
    }
    const auto it = commands.find(command);
    if (it == commands.end())
        return usageError(QStringLiteral("Unbekannter Befehl \"%1\".").arg(command));
    return it.value()(args);
}
