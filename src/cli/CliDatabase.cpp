// kinlore-cli commands on whole databases: create, info, person, dump.
#include "cli/CliSupport.h"
#include "shell/Configuration.h"
#include "store/AhnenDB.h"
#include "store/DatabaseCreation.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// The current row of `table` as an object keyed by column name.
QJsonObject rowObject(const TTable &table)
{
    // Values go through QJsonValue::fromVariant, so each JSON value's type follows the variant
    // type of its field.
    QJsonObject row;
    for (const TFieldDef &field : table.fieldDefs())
        row.insert(field.name, QJsonValue::fromVariant(table.fieldValue(field.name)));
    return row;
}

// The row of `table` whose primary key is `key`, or an empty object.
QJsonObject rowByKey(TTable &table, int key)
{
    // Any range is dropped and the index with the empty name selected, so findKey searches by
    // primary key; the table's cursor is left on the row found.
    table.cancelRange();
    table.setIndexFieldNames(QString());
    // A missing key gives an empty object, which still takes a place in the caller's arrays.
    return table.findKey({key}) ? rowObject(table) : QJsonObject();
}

QString valueText(const QVariant &value)
{
    // Bools print as "True" and "False" instead of QVariant's lower-case "true" and "false"; every
    // other value uses toString().
    return value.typeId() == QMetaType::Bool ? (value.toBool() ? u"True"_s : u"False"_s)
                                             : value.toString();
}

// Writes the rows of one table in the order of its primary key, one JSON
// object per line. Streams row by row, so a large database needs no more
// memory than one row.
void dumpTable(TTable &table)
{
    table.cancelRange();
    table.setIndexFieldNames(QString());
    // Each row is preceded by "\n" for the first and ",\n" for the rest, so an empty table writes
    // nothing and its array stays "[]".
    bool first = true;
    for (table.first(); !table.eof(); table.next()) {
        // Compact JSON keeps every row on a single line.
        out() << (first ? "\n" : ",\n") << QString::fromUtf8(QJsonDocument(rowObject(table)).toJson(QJsonDocument::Compact));
        first = false;
    }
}

} // namespace

int createCommand(const QStringList &args)
{
    const auto parsed = parseArguments(args, {u"--name"_s, u"--media"_s},
                                       {u"--overwrite"_s});
    if (!parsed)
        return exitUsage;
    if (parsed->positional.size() != 1)
        return usageError(u"create erwartet genau ein Verzeichnis."_s);

    const QString databaseDir = QFileInfo(parsed->positional[0]).absoluteFilePath();
    // Without --name the database is named after the last component of its directory, so
    // ".../Familie" gives "Familie".
    const QString name = parsed->values.value(u"--name"_s, QFileInfo(databaseDir).fileName());
    QString mediaDir = parsed->values.value(u"--media"_s);
    // Without --media the media go to "Media" inside the database directory; a given path is made
    // absolute.
    mediaDir = mediaDir.isEmpty() ? QDir(databaseDir).filePath(u"Media"_s)
                                  : QFileInfo(mediaDir).absoluteFilePath();

    const QStringList existing = kinloreFilesIn(databaseDir);
    // Existing Kinlore files stop the command unless --overwrite is given; the message lists them
    // by name.
    if (!existing.isEmpty() && !parsed->flags.contains(u"--overwrite"_s))
        return failure(u"Im Datenbank-Verzeichnis \"%1\" existieren bereits Kinlore-Dateien (%2). "
                                      "Sie werden nur mit --overwrite überschrieben."_s
                           .arg(QDir::toNativeSeparators(databaseDir), existing.join(u", "_s)));

    TCliUserInterface ui;
    bool created = false;
    // An engine error thrown while creating becomes a failure with its full text; a false return
    // gets a generic message instead.
    try {
        created = createDatabase(QDir::toNativeSeparators(databaseDir), QDir::toNativeSeparators(mediaDir), name);
    } catch (const EDBEngineError &e) {
        return failure(e.fullText());
    }
    if (!created)
        return failure(u"Die Datenbank wurde nicht erstellt."_s);
    // On success the path of Kinlore.kl in the new database directory is printed with native
    // separators.
    out() << QDir::toNativeSeparators(QDir(databaseDir).filePath(u"Kinlore.kl"_s)) << '\n';
    return exitOk;
}

// The lines of the "Datenbank-Info" dialog.
int infoCommand(const QStringList &args)
{
    // The single argument must not look like an option, so "info --x" is a usage error rather than
    // a file name.
    if (args.size() != 1 || args[0].startsWith(QLatin1String("--")))
        return usageError(u"info erwartet genau eine Konfigurationsdatei."_s);
    TCliUserInterface ui;
    TCliDatabase database(args[0]);
    // A database that cannot be opened ends with exitFailure; no further message is printed here.
    if (!database.ok())
        return exitFailure;
    TAhnenDB &db = *TheDatabase;
    const std::pair<const char16_t *, TTable *> rows[] = {
        {u"Anzahl Personen:", &db.personTable()},
        {u"Anzahl Ehen:", &db.eheTable()},
        {u"Anzahl weitere Verbindungen:", &db.linkTable()},
        {u"Anzahl Multimediaeinträge:", &db.mediaTable()},
        {u"Anzahl Einträge Diverses:", &db.diversTable()},
        {u"Anzahl Schlüsselworte:", &db.keyTable()},
        {u"Anzahl Fakteneinträge:", &db.factTable()},
        {u"Anzahl Quelleneinträge:", &db.sourceTable()},
    };
    out() << u"Speicherort der aktuellen Datenbank: "_s
          << QDir::toNativeSeparators(TheConfiguration->databaseDirectory()) << '\n';
    for (const auto &[label, table] : rows) {
        // Each table's range is cancelled before recordCount is read, so no range left set earlier
        // limits the count.
        table->cancelRange();
        out() << QString::fromUtf16(label) << ' ' << table->recordCount() << '\n';
    }
    out().flush();
    return exitOk;
}

// Every column of one person, then its relatives with their standard texts
// (or, with --json, everything as one object).
int personCommand(const QStringList &args)
{
    const auto parsed = parseArguments(args, {}, {u"--json"_s});
    if (!parsed)
        return exitUsage;
    bool isNumber = false;
    // positional.value(1) is empty when the number is missing, so isNumber is false; the one check
    // then covers a wrong argument count, a non-number and a number of zero or below.
    const int id = parsed->positional.value(1).toInt(&isNumber);
    if (parsed->positional.size() != 2 || !isNumber || id <= 0)
        return usageError(u"person erwartet eine Konfigurationsdatei und eine Personennummer."_s);
    TCliUserInterface ui;
    TCliDatabase database(parsed->positional[0]);
    if (!database.ok())
        return exitFailure;
    TAhnenDB &db = *TheDatabase;
    std::unique_ptr<TPersonDetail> person = db.getPersonDetail(id);
    // An Id of 0 in the returned detail is treated as "no such person".
    if (person->Id == 0)
        return failure(u"Eine Person mit der Nummer %1 gibt es nicht."_s.arg(id));
    // The person's columns are looked up by primary key separately from the detail and serve both
    // output forms.
    const QJsonObject columns = rowByKey(db.personTable(), id);

    if (parsed->flags.contains(u"--json"_s)) {
        // In JSON the person's columns form the top level, with five arrays added: marriages
        // looked up by their Id, children by person Id, and links, media and diverses by AutoInc.
        QJsonObject result = columns;
        QJsonArray partners, children, links, media, diverses;
        for (const auto &m : person->partners())
            partners << rowByKey(db.eheTable(), m->Id);
        for (const auto &c : person->children())
            children << rowByKey(db.personTable(), c->Id);
        for (const auto &l : person->links())
            links << rowByKey(db.linkTable(), l->AutoInc);
        for (const auto &m : person->media())
            media << rowByKey(db.mediaTable(), m->AutoInc);
        for (const auto &d : person->diverses())
            diverses << rowByKey(db.diversTable(), d->AutoInc);
        result.insert(u"partners"_s, partners);
        result.insert(u"children"_s, children);
        result.insert(u"links"_s, links);
        result.insert(u"media"_s, media);
        result.insert(u"diverses"_s, diverses);
        out() << QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Indented));
        out().flush();
        return exitOk;
    }

    // Columns are listed in table order; each JSON value is turned back into a variant so
    // valueText can print bools as True or False.
    for (const TFieldDef &field : db.personTable().fieldDefs())
        out() << field.name << '=' << valueText(columns.value(field.name).toVariant()) << '\n';
    // The relatives follow, one line each with their standard text and a prefix naming the kind.
    for (const auto &m : person->partners())
        out() << u"Ehe: "_s << m->marriageText() << '\n';
    for (const auto &c : person->children())
        out() << u"Kind: "_s << c->identText() << '\n';
    for (const auto &l : person->links())
        out() << u"Beziehung: "_s << l->linkText() << '\n';
    for (const auto &m : person->media())
        out() << u"Multimedia: "_s << m->mediaText() << '\n';
    for (const auto &d : person->diverses())
        out() << u"Diverses: "_s << d->diversesText() << '\n';
    out().flush();
    return exitOk;
}

// The whole database as one JSON object; the format round-trip checks compare.
int dumpCommand(const QStringList &args)
{
    if (args.size() != 1 || args[0].startsWith(QLatin1String("--")))
        return usageError(u"dump erwartet genau eine Konfigurationsdatei."_s);
    TCliUserInterface ui;
    TCliDatabase database(args[0]);
    if (!database.ok())
        return exitFailure;
    TAhnenDB &db = *TheDatabase;
    // Keys and tables in the order they are written.
    const std::pair<const char *, TTable *> parts[] = {
        {"persons", &db.personTable()}, {"marriages", &db.eheTable()}, {"links", &db.linkTable()},
        {"media", &db.mediaTable()},    {"diverses", &db.diversTable()},
    };
    out() << '{';
    bool first = true;
    for (const auto &[key, table] : parts) {
        // The output has the form {"persons":[rows],\n"marriages":[rows],...}\n, with each table's
        // rows streamed through dumpTable.
        out() << (first ? "" : ",\n") << '"' << key << "\":[";
        dumpTable(*table);
        out() << ']';
        first = false;
    }
    out() << "}\n";
    out().flush();
    return exitOk;
}
