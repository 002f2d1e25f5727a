#include "store/DatabaseCreation.h"
#include "base/ConfigurationError.h"
#include "base/ProgramDirectory.h"
#include "store/TableDefinitions.h"
#include "store/TableSchema.h"
#include "base/TextFile.h"
#include "base/UserInterface.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The table names as the creation names them in its questions and renames:
// the file names with a capital first letter, so that "key.DB" is kept as
// "Alt_Key.DB".
const QStringList &tableFileNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const TTableSchema *table : kDatabaseTables) {
            QString name = table->name();
            name[0] = name[0].toUpper();
            list << name;
        }
        return list;
    }();
    return names;
}

// The help lists a new database receives, under the names it gives them.
const QStringList &newHelpListNames()
{
    static const QStringList names = {
        u"Beruf.Lst"_s, u"Religion.Lst"_s, u"Name.Lst"_s,
        u"Ort.Lst"_s,   u"Land.Lst"_s,     u"Quelle.Lst"_s,
        u"Vorname.Lst"_s};
    return names;
}

QString withSeparator(const QString &dir)
{
    QString result = QDir::fromNativeSeparators(dir);
#ifndef Q_OS_WIN
    // A path typed with backslashes means the same directory here.
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    if (!result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

QString quoted(const QString &dir)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(dir) + QLatin1Char('"');
}

bool isDirectory(const QString &dir)
{
    return QFileInfo(dir).isDir();
}

void copyOrCreateHelpLists(const QString &databaseDir)
{
    for (const QString &name : newHelpListNames()) {
        const QString target = findFileIgnoringCase(databaseDir, name);
        if (QFileInfo::exists(target))
            continue;   // neither a copy nor an empty file replaces a list the user kept
        const QString supplied = findFileIgnoringCase(programDirectory(), name);
        if (QFileInfo::exists(supplied) && QFile::copy(supplied, target))
            continue;
        QFile file(target);
        if (file.open(QIODevice::WriteOnly))
            file.close();
    }
}

void createTables(const QString &databaseDir)
{
    for (const TTableSchema *schema : kDatabaseTables) {
        TTable table;
        table.setDatabaseName(databaseDir);
        createTable(table, *schema);
    }
}

// The files of one table: its name and every file named after it with a
// further extension ("Person.DB-wal", legacy "Person.PX"), but not the lock
// file, which belongs to the name and not to the data.
QStringList tableFiles(const QDir &dir, const QString &tableName)
{
    const QString base = QFileInfo(tableName).completeBaseName() + QLatin1Char('.');
    QStringList files;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries)
        if (entry.startsWith(base, Qt::CaseInsensitive) && !entry.endsWith(QLatin1String(".lck")))
            files << entry;
    return files;
}

} // namespace

QStringList kinloreFilesIn(const QString &databaseDir)
{
    QStringList found;
    QStringList names = {u"Kinlore.kl"_s};
    names += tableFileNames();
    for (const QString &name : std::as_const(names)) {
        const QString path = findFileIgnoringCase(databaseDir, name);
        if (QFileInfo::exists(path))
            found << QFileInfo(path).fileName();
    }
    return found;
}

QStringList newConfigurationLines(const QString &name, const QString &mediaDir)
{
    return {u"[Allgemein]"_s,
            u"Titel='"_s + name + QLatin1Char('\''),
            QString(),
            u"[Verzeichnisse]"_s,
            u"Media-Dir='"_s + mediaDir + QLatin1Char('\''),
            QString(),
            u"[Darstellung]"_s,
            u"NeueFenster=1"_s,
            u"PersonenAnsichtGross=1"_s,
            u"StandardPersonenRegister=0"_s,
            u"Werkzeugleiste=1"_s,
            u"Statuszeile=1"_s,
            u"KomplexeSuche=0"_s,
            QString(),
            u"[Datenbank]"_s,
            u"NurLesen=0"_s,
            u"LogDBAktionen=1"_s};
}

bool createDatabase(const QString &databaseDirIn, const QString &mediaDirIn, const QString &name,
                    const TOpenDatabase &open)
{
    const QString databaseDir = withSeparator(databaseDirIn);
    const QString mediaDir = withSeparator(mediaDirIn);
    TUserInterface &ui = userInterface();

    if (isDirectory(databaseDir)) {
        const TAnswer answer = ui.ask(u"Das Datenbank-Verzeichnis "_s + quoted(databaseDir)
                                          + u" existiert bereits. "_s
                                          + u"Sollen eventuell vorhandene Daten überschrieben werden?"_s,
                                      btYes | btCancel, TAnswer::Cancel);
        if (answer != TAnswer::Yes)
            return false;
        if (!kinloreFilesIn(databaseDir).isEmpty()) {
            const TAnswer really = ui.ask(u"Im Datenbank-Verzeichnis "_s + quoted(databaseDir)
                                              + u" existieren bereits Kinlore-Dateien. "_s
                                              + QLatin1Char('\n')
                                              + u"Diese Dateien werden überschrieben! Wollen Sie wirklich fortfahren?"_s,
                                          btYes | btNo, TAnswer::No);
            if (really != TAnswer::Yes)
                return false;
            renameOldTables(databaseDir);
        }
    } else {
        const TAnswer answer = ui.ask(u"Das Datenbank-Verzeichnis "_s + quoted(databaseDir)
                                          + u" existiert noch nicht. "_s
                                          + u"Soll es erzeugt werden?"_s,
                                      btYes | btCancel, TAnswer::Yes);
        if (answer != TAnswer::Yes)
            return false;
        if (!QDir().mkpath(databaseDir)) {
            ui.warningBox(u"Das Datenbank-Verzeichnis "_s + quoted(databaseDir)
                          + u" konnte nicht erstellt werden. "_s
                          + u"Hinweis: Der ganze Pfadname muss angegeben werden!"_s);
            return false;
        }
    }

    if (!isDirectory(mediaDir))
        QDir().mkpath(mediaDir);
    if (!isDirectory(databaseDir)) {
        ui.errorBox(u"Das Datenbank-Verzeichnis "_s + quoted(databaseDir)
                    + u" konnte nicht erstellt werden!"_s);
        return false;
    }
    if (!isDirectory(mediaDir)) {
        ui.errorBox(u"Das Mediadateien-Verzeichnis "_s + quoted(mediaDir)
                    + u" konnte nicht erstellt werden!"_s);
        return false;
    }

    copyOrCreateHelpLists(databaseDir);
    createTables(databaseDir);

    const QString configFile = databaseDir + u"Kinlore.kl"_s;
    if (!writeTextLines(configFile, newConfigurationLines(name, mediaDirIn))) {
        ui.errorBox(u"Die Konfigurationsdatei "_s + quoted(configFile)
                    + u" konnte nicht geschrieben werden!"_s);
        return false;
    }
    ui.logMessage(u"Inifile der neuen DB: "_s + QDir::toNativeSeparators(configFile));

    if (open) {
        try {
            open(configFile);
        } catch (const EConfiguration &e) {
            ui.errorBox(e.message());
        }
    }
    return true;
}

void renameOldTables(const QString &databaseDirIn)
{
    QDir dir(withSeparator(databaseDirIn));
    for (const QString &name : tableFileNames()) {
        if (!QFileInfo::exists(findFileIgnoringCase(dir.path(), name)))
            continue;
        const QString oldName = u"Alt_"_s + name;
        if (QFileInfo::exists(findFileIgnoringCase(dir.path(), oldName))) {
            for (const QString &file : tableFiles(dir, oldName))
                dir.remove(file);
            dir.remove(oldName + u".lck"_s);
        }
        for (const QString &file : tableFiles(dir, name)) {
            // The new name keeps the case of the list, the extension that
            // of the file, so "key.DB-wal" goes with "Alt_Key.DB".
            const QString target = u"Alt_"_s + QFileInfo(name).completeBaseName()
                                   + file.mid(QFileInfo(name).completeBaseName().size());
            if (!dir.rename(file, target))
                throw EDBEngineError(u"Die Tabelle %1 konnte nicht in %2 umbenannt werden."_s
                                         .arg(file, target));
        }
    }
}
