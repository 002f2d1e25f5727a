/*
 * Creates a new database in a directory. createDatabase normalises both paths and asks through
 * userInterface() whether to reuse or create the directory. Before anything is overwritten,
 * renameOldTables moves existing tables aside. It then adds help lists, creates every table of
 * kDatabaseTables and writes "Kinlore.kl". If table creation or the configuration write fails,
 * undoCreation deletes the new tables and gives the moved ones their names back, using the list
 * renameOldTables returned. The optional open callback runs last, and an EConfiguration it raises
 * is shown, not passed on.
 */
#include "store/DatabaseCreation.h"
#include "base/ConfigurationError.h"
#include "base/ProgramDirectory.h"
#include "store/TableDefinitions.h"
#include "store/TableSchema.h"
#include "base/TextFile.h"
#include "base/UserInterface.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"
#include "store/engine/TableFiles.h"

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
    // Built once on first use and shared afterwards, in the order of kDatabaseTables.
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

// Gives forward slashes and a trailing '/', so callers can append file names by plain
// concatenation; e.g. "C:\Data\Fam" becomes "C:/Data/Fam/".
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

// For each help list missing from the database directory, copies the program's supplied file of
// that name. Failing that, it creates an empty file. A failed empty-file open is passed over.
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

// Deletes the tables a failed creation made and gives the tables
// `movedAside` their names back, so that the directory is as it was found.
// Never throws: what cannot be put back stays under its "Alt_" name.
void undoCreation(const QString &databaseDir, const QStringList &movedAside)
{
    // Deleting every plain-named table removes only new ones, because renameOldTables moved each
    // earlier table to its "Alt_" name, and with no Kinlore files present there were none.
    try {
        for (const QString &name : tableFileNames())
            if (engineTableExists(databaseDir, name))
                engineDeleteTable(databaseDir, name);
        for (const QString &name : movedAside)
            engineRenameTable(databaseDir, u"Alt_"_s + name, name);
    } catch (const EDBEngineError &) {
    }
}

// Creates every table, or none (see undoCreation) and rethrows.
void createTables(const QString &databaseDir, const QStringList &movedAside)
{
    // Each table gets a fresh TTable bound to the directory. The first engine error stops the
    // loop, rolls back and rethrows the same exception.
    try {
        for (const TTableSchema *schema : kDatabaseTables) {
            TTable table;
            table.setDatabaseName(databaseDir);
            createTable(table, *schema);
        }
    } catch (const EDBEngineError &) {
        undoCreation(databaseDir, movedAside);
        throw;
    }
}

} // namespace

// Names are returned as spelt on disk; an empty list means neither "Kinlore.kl" nor any table file
// is present.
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

// The empty strings become blank lines between the ini sections, and values are wrapped in single
// quotes.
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
    // The normalised copies serve all checks and paths, while the configuration receives the media
    // directory exactly as the caller passed it.
    const QString databaseDir = withSeparator(databaseDirIn);
    const QString mediaDir = withSeparator(mediaDirIn);
    TUserInterface &ui = userInterface();
    QStringList movedAside;

    if (isDirectory(databaseDir)) {
        const TAnswer answer = ui.ask(u"Das Datenbank-Verzeichnis "_s + quoted(databaseDir)
                                          + u" existiert bereits. "_s
                                          + u"Sollen eventuell vorhandene Daten überschrieben werden?"_s,
                                      btYes | btCancel, TAnswer::Cancel);
        // Any answer other than an explicit Yes returns false with nothing changed yet.
        if (answer != TAnswer::Yes)
            return false;
        // Tables are moved aside only when Kinlore files exist; otherwise the directory is used as
        // it is.
        if (!kinloreFilesIn(databaseDir).isEmpty()) {
            const TAnswer really = ui.ask(u"Im Datenbank-Verzeichnis "_s + quoted(databaseDir)
                                              + u" existieren bereits Kinlore-Dateien. "_s
                                              + QLatin1Char('\n')
                                              + u"Diese Dateien werden überschrieben! Wollen Sie wirklich fortfahren?"_s,
                                          btYes | btNo, TAnswer::No);
            if (really != TAnswer::Yes)
                return false;
            movedAside = renameOldTables(databaseDir);
        }
    } else {
        const TAnswer answer = ui.ask(u"Das Datenbank-Verzeichnis "_s + quoted(databaseDir)
                                          + u" existiert noch nicht. "_s
                                          + u"Soll es erzeugt werden?"_s,
                                      btYes | btCancel, TAnswer::Yes);
        if (answer != TAnswer::Yes)
            return false;
        // mkpath also creates missing parents. On failure no table exists yet, so there is nothing
        // to undo.
        if (!QDir().mkpath(databaseDir)) {
            ui.warningBox(u"Das Datenbank-Verzeichnis "_s + quoted(databaseDir)
                          + u" konnte nicht erstellt werden. "_s
                          + u"Hinweis: Der ganze Pfadname muss angegeben werden!"_s);
            return false;
        }
    }

    // The result of mkpath is not needed here: the isDirectory test below catches both a failed
    // creation and a path that is a file.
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
    // The help lists are made before the tables and are not removed on rollback. An engine error
    // from createTables leaves this function by exception.
    createTables(databaseDir, movedAside);

    const QString configFile = databaseDir + u"Kinlore.kl"_s;
    QString cause;
    // A failed write rolls back the tables but keeps the new directories and help lists.
    if (!writeTextLines(configFile, newConfigurationLines(name, mediaDirIn), &cause)) {
        undoCreation(databaseDir, movedAside);
        ui.errorBox(cause);   // names the file and the cause
        return false;
    }
    ui.logMessage(u"Inifile der neuen DB: "_s + QDir::toNativeSeparators(configFile));

    if (open) {
        // Only EConfiguration is caught, and true is still returned after it is shown; other
        // exceptions from open reach the caller.
        try {
            open(configFile);
        } catch (const EConfiguration &e) {
            ui.errorBox(e.message());
        }
    }
    return true;
}

// Walks the tables in schema order. Each existing table first loses any earlier "Alt_" copy, then
// is renamed, and its disk spelling is recorded. An engine error midway leaves the tables already
// moved under "Alt_" names.
QStringList renameOldTables(const QString &databaseDirIn)
{
    const QString dir = withSeparator(databaseDirIn);
    QStringList moved;
    for (const QString &name : tableFileNames()) {
        if (!engineTableExists(dir, name))
            continue;
        // The new name keeps the case of the list.
        const QString oldName = u"Alt_"_s + name;
        engineDeleteTable(dir, oldName);
        // Its name as the file spells it ("key.DB"), to be given back as it was.
        const QString current = QFileInfo(findFileIgnoringCase(dir, name)).fileName();
        engineRenameTable(dir, name, oldName);
        moved << current;
    }
    return moved;
}
