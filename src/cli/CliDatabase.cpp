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

namespace {

// The current row of `table` as an object keyed by column name.
QJsonObject rowObject(const TTable &table)
{
    QJsonObject row;
    for (const TFieldDef &field : table.fieldDefs())
        row.insert(field.name, QJsonValue::fromVariant(table.fieldValue(field.name)));
    return row;
}

// The row of `table` whose primary key is `key`, or an empty object.
QJsonObject rowByKey(TTable &table, int key)
{
    table.cancelRange();
    table.setIndexFieldNames(QString());
    return table.findKey({key}) ? rowObject(table) : QJsonObject();
}

QString valueText(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool ? (value.toBool() ? QStringLiteral("True") : QStringLiteral("False"))
                                             : value.toString();
}

// Writes the rows of one table in the order of its primary key, one JSON
// object per line. Streams row by row, so a large database needs no more
// memory than one row.
void dumpTable(TTable &table)
{
    table.cancelRange();
    table.setIndexFieldNames(QString());
    bool first = true;
    for (table.first(); !table.eof(); table.next()) {
        out() << (first ? "\n" : ",\n") << QString::fromUtf8(QJsonDocument(rowObject(table)).toJson(QJsonDocument::Compact));
        first = false;
    }
}

} // namespace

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
    bool created = false;
    try {
        created = createDatabase(QDir::toNativeSeparators(databaseDir), QDir::toNativeSeparators(mediaDir), name);
    } catch (const EDBEngineError &e) {
        return failure(e.fullText());
    }
    if (!created)
        return failure(QStringLiteral("Die Datenbank wurde nicht erstellt."));
    out() << QDir::toNativeSeparators(QDir(databaseDir).filePath(QStringLiteral("Kinlore.kl"))) << '\n';
    return exitOk;
}

// The lines of the "Datenbank-Info" dialog.
int infoCommand(const QStringList &args)
{
    if (args.size() != 1 || args[0].startsWith(QLatin1String("--")))
        return usageError(QStringLiteral("info erwartet genau eine Konfigurationsdatei."));
    TCliUserInterface ui;
    TCliDatabase database(args[0]);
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
    out() << QStringLiteral("Speicherort der aktuellen Datenbank: ")
          << QDir::toNativeSeparators(TheConfiguration->databaseDirectory()) << '\n';
    for (const auto &[label, table] : rows) {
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
    const auto parsed = parseArguments(args, {}, {QStringLiteral("--json")});
    if (!parsed)
        return exitUsage;
    bool isNumber = false;
    const int id = parsed->positional.value(1).toInt(&isNumber);
    if (parsed->positional.size() != 2 || !isNumber || id <= 0)
        return usageError(QStringLiteral("person erwartet eine Konfigurationsdatei und eine Personennummer."));
    TCliUserInterface ui;
    TCliDatabase database(parsed->positional[0]);
    if (!database.ok())
        return exitFailure;
    TAhnenDB &db = *TheDatabase;
    std::unique_ptr<TPersonDetail> person = db.getPersonDetail(id);
    if (person->Id == 0)
        return failure(QStringLiteral("Eine Person mit der Nummer %1 gibt es nicht.").arg(id));
    const QJsonObject columns = rowByKey(db.personTable(), id);

    if (parsed->flags.contains(QStringLiteral("--json"))) {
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
        result.insert(QStringLiteral("partners"), partners);
        result.insert(QStringLiteral("children"), children);
        result.insert(QStringLiteral("links"), links);
        result.insert(QStringLiteral("media"), media);
        result.insert(QStringLiteral("diverses"), diverses);
        out() << QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Indented));
        out().flush();
        return exitOk;
    }

    for (const TFieldDef &field : db.personTable().fieldDefs())
        out() << field.name << '=' << valueText(columns.value(field.name).toVariant()) << '\n';
    for (const auto &m : person->partners())
        out() << QStringLiteral("Ehe: ") << m->marriageText() << '\n';
    for (const auto &c : person->children())
        out() << QStringLiteral("Kind: ") << c->identText() << '\n';
    for (const auto &l : person->links())
        out() << QStringLiteral("Beziehung: ") << l->linkText() << '\n';
    for (const auto &m : person->media())
        out() << QStringLiteral("Multimedia: ") << m->mediaText() << '\n';
    for (const auto &d : person->diverses())
        out() << QStringLiteral("Diverses: ") << d->diversesText() << '\n';
    out().flush();
    return exitOk;
}

// The whole database as one JSON object; the format round-trip checks compare.
int dumpCommand(const QStringList &args)
{
    if (args.size() != 1 || args[0].startsWith(QLatin1String("--")))
        return usageError(QStringLiteral("dump erwartet genau eine Konfigurationsdatei."));
    TCliUserInterface ui;
    TCliDatabase database(args[0]);
    if (!database.ok())
        return exitFailure;
    TAhnenDB &db = *TheDatabase;
    const std::pair<const char *, TTable *> parts[] = {
        {"persons", &db.personTable()}, {"marriages", &db.eheTable()}, {"links", &db.linkTable()},
        {"media", &db.mediaTable()},    {"diverses", &db.diversTable()},
    };
    out() << '{';
    bool first = true;
    for (const auto &[key, table] : parts) {
        out() << (first ? "" : ",\n") << '"' << key << "\":[";
        dumpTable(*table);
        out() << ']';
        first = false;
    }
    out() << "}\n";
    out().flush();
    return exitOk;
}
