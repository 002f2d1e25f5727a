#include "store/DatabaseCreation.h"
#include "store/ConfigurationError.h"
#include "store/ProgramDirectory.h"
#include "store/TableDefinitions.h"
#include "store/TextFile.h"
#include "store/UserInterface.h"
#include "store/WaitCursor.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The table names as the creation names them in its questions and renames.
const QStringList &tableFileNames()
{
    static const QStringList names = {
        QStringLiteral("Person.DB"), QStringLiteral("Ehe.DB"),  QStringLiteral("Link.DB"),
        QStringLiteral("Media.DB"),  QStringLiteral("Divers.DB"), QStringLiteral("Key.DB"),
        QStringLiteral("Source.DB"), QStringLiteral("Fact.DB")};
    return names;
}

// The help lists a new database receives, under the names it gives them.
const QStringList &newHelpListNames()
{
    static const QStringList names = {
        QStringLiteral("Beruf.Lst"), QStringLiteral("Religion.Lst"), QStringLiteral("Name.Lst"),
        QStringLiteral("Ort.Lst"),   QStringLiteral("Land.Lst"),     QStringLiteral("Quelle.Lst"),
        QStringLiteral("Vorname.Lst")};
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
    for (const QString &name : databaseTableNames()) {
        TTable table;
        table.setDatabaseName(databaseDir);
        table.setTableName(name);
        createTableByName(table, name);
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
    QStringList names = {QStringLiteral("Kinlore.kl")};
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
    return {QStringLiteral("[Allgemein]"),
            QStringLiteral("Titel='") + name + QLatin1Char('\''),
            QString(),
            QStringLiteral("[Verzeichnisse]"),
            QStringLiteral("Media-Dir='") + mediaDir + QLatin1Char('\''),
            QString(),
            QStringLiteral("[Darstellung]"),
            QStringLiteral("NeueFenster=1"),
            QStringLiteral("PersonenAnsichtGross=1"),
            QStringLiteral("StandardPersonenRegister=0"),
            QStringLiteral("Werkzeugleiste=1"),
            QStringLiteral("Statuszeile=1"),
            QStringLiteral("KomplexeSuche=0"),
            QString(),
            QStringLiteral("[Datenbank]"),
            QStringLiteral("NurLesen=0"),
            QStringLiteral("LogDBAktionen=1")};
}

bool createDatabase(const QString &databaseDirIn, const QString &mediaDirIn, const QString &name,
                    const TOpenDatabase &open)
{
    const QString databaseDir = withSeparator(databaseDirIn);
    const QString mediaDir = withSeparator(mediaDirIn);
    TUserInterface &ui = userInterface();

    if (isDirectory(databaseDir)) {
        const TAnswer answer = ui.ask(QStringLiteral("Das Datenbank-Verzeichnis ") + quoted(databaseDir)
                                          + QStringLiteral(" existiert bereits. ")
                                          + QStringLiteral("Sollen eventuell vorhandene Daten überschrieben werden?"),
                                      btYes | btCancel, TAnswer::Cancel);
        if (answer != TAnswer::Yes)
            return false;
        if (!kinloreFilesIn(databaseDir).isEmpty()) {
            const TAnswer really = ui.ask(QStringLiteral("Im Datenbank-Verzeichnis ") + quoted(databaseDir)
                                              + QStringLiteral(" existieren bereits Kinlore-Dateien. ")
                                              + QLatin1Char('\n')
                                              + QStringLiteral("Diese Dateien werden überschrieben! Wollen Sie wirklich fortfahren?"),
                                          btYes | btNo, TAnswer::No);
            if (really != TAnswer::Yes)
                return false;
            renameOldTables(databaseDir);
        }
    } else {
        const TAnswer answer = ui.ask(QStringLiteral("Das Datenbank-Verzeichnis ") + quoted(databaseDir)
                                          + QStringLiteral(" existiert noch nicht. ")
                                          + QStringLiteral("Soll es erzeugt werden?"),
                                      btYes | btCancel, TAnswer::Yes);
        if (answer != TAnswer::Yes)
            return false;
        if (!QDir().mkpath(databaseDir)) {
            ui.warningBox(QStringLiteral("Das Datenbank-Verzeichnis ") + quoted(databaseDir)
                          + QStringLiteral(" konnte nicht erstellt werden. ")
                          + QStringLiteral("Hinweis: Der ganze Pfadname muss angegeben werden!"));
            return false;
        }
    }

    if (!isDirectory(mediaDir))
        QDir().mkpath(mediaDir);
    if (!isDirectory(databaseDir)) {
        ui.errorBox(QStringLiteral("Das Datenbank-Verzeichnis ") + quoted(databaseDir)
                    + QStringLiteral(" konnte nicht erstellt werden!"));
        return false;
    }
    if (!isDirectory(mediaDir)) {
        ui.errorBox(QStringLiteral("Das Mediadateien-Verzeichnis ") + quoted(mediaDir)
                    + QStringLiteral(" konnte nicht erstellt werden!"));
        return false;
    }

    {
        TWaitCursor wait;
        copyOrCreateHelpLists(databaseDir);
        createTables(databaseDir);
    }

    const QString configFile = databaseDir + QStringLiteral("Kinlore.kl");
    if (!writeTextLines(configFile, newConfigurationLines(name, mediaDirIn))) {
        ui.errorBox(QStringLiteral("Die Konfigurationsdatei ") + quoted(configFile)
                    + QStringLiteral(" konnte nicht geschrieben werden!"));
        return false;
    }
    ui.logMessage(QStringLiteral("Inifile der neuen DB: ") + QDir::toNativeSeparators(configFile));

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
        const QString oldName = QStringLiteral("Alt_") + name;
        if (QFileInfo::exists(findFileIgnoringCase(dir.path(), oldName))) {
            for (const QString &file : tableFiles(dir, oldName))
                dir.remove(file);
            dir.remove(oldName + QStringLiteral(".lck"));
        }
        for (const QString &file : tableFiles(dir, name)) {
            // The new name keeps the case of the list, the extension that
            // of the file, so "key.DB-wal" goes with "Alt_Key.DB".
            const QString target = QStringLiteral("Alt_") + QFileInfo(name).completeBaseName()
                                   + file.mid(QFileInfo(name).completeBaseName().size());
            if (!dir.rename(file, target))
                throw EDBEngineError(QStringLiteral("Die Tabelle %1 konnte nicht in %2 umbenannt werden.")
                                         .arg(file, target));
        }
    }
}
