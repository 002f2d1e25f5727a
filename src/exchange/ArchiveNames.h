#pragma once
// src/exchange: names in database archives -- which files of a database
// directory are archived, where an archive entry is restored to, and which
// entry names are refused.
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// The database file patterns, in this order: "*.kl", "*.lst", "dbLog.txt",
// "Person.*", "Ehe.*", "Link.*", "Media.*", "Divers.*", "*.kla". Backups
// archive the files of the database directory that match one of them;
// restoring an archive of the older flat layout sends a root entry that
// matches one of them to the data directory.
const QStringList &archiveDatabasePatterns();

// True when `fileName` (no directory part) matches one of the database
// patterns, letter case ignored ("person.db" matches "Person.*").
bool matchesDatabasePattern(const QString &fileName);

// The folder of the media files inside an archive: "media/".
inline constexpr char16_t kArchiveMediaFolder[] = u"media/";

// The archive name proposed for a database: its title ("sicherung" when it
// has none), "-", the date as day, month and four-digit year, with blanks
// turned into "_" and the characters . \ / ' " & ( ) , ; : and blanks
// deleted, plus ".zip": "Familie Meier (CH)" on 15.12.2026 gives
// "Familie_Meier_CH-15122026.zip".
QString defaultArchiveName(const QString &title, const QDate &date);

// The relative path an archive entry may be restored to, with "/" between
// its parts ("." parts and doubled separators dropped), or nullopt for a
// name that must be skipped: empty, absolute, with a drive letter or a ".."
// part (split at "/" and "\"), or holding ":", NUL or another control
// character. A name ending in a separator names a folder: nullopt as well.
std::optional<QString> safeEntryPath(const QString &entryName);

// The text logged for a skipped entry; the name is shown as plain text.
QString skippedEntryText(const QString &entryName);
