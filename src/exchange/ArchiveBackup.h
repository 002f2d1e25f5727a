#pragma once
// src/exchange: "Datenbank-Archiv erstellen" without its window.
#include "base/Result.h"
#include "exchange/ArchivePieces.h"

#include <QString>
#include <QStringList>

#include <optional>

struct TBackupOptions
{
    QString configFile;    // the database's ".kl" file
    QString archivePath;   // the ZIP file to write
    bool data = true;      // the database part: configuration, help lists, tables
    bool media = true;     // the files of the media directory, under "media/"
    // Split into pieces on these disks; none: one file (see pieceDisksFor()).
    std::optional<TPieceDisks> pieces;
};

enum class TArchiveEnd { Done, Cancelled };

// Writes the archive. The database part holds the files of the database
// directory that match archiveDatabasePatterns() -- never the engine's
// sidecars -- each table read under a shared lock-only handle after a
// checkpoint, so a database another program has open gives a consistent
// archive. The media part holds every file below the media directory
// (`Media-Dir` of the configuration) under "media/" with its relative path.
//
// The archive is written in one go: a ZIP file that existed is replaced as a
// whole when the new one is complete and left as it was on every failure
// and on a stop. With `pieces` the ZIP file is first written to the
// temporary directory and then copied out in pieces (writeArchivePieces).
//
// Returns the files written (the archive, or its pieces), Cancelled when the
// user stopped the progress, or the German message to show: the texts of the
// backup dialog, or "Keine Dateien zum Sichern gefunden." when there is
// nothing to archive (nothing is written then). Details go to the log.
TResult<std::pair<TArchiveEnd, QStringList>> backupDatabase(const TBackupOptions &options);

// The media directory a database's configuration names (section
// "Verzeichnisse", key "Media-Dir"; database directory + "media" when
// there is none).
QString configuredMediaDirectory(const QString &configFile);

// Pieces on the real drive when `archivePath` lies on a removable one.
std::optional<TPieceDisks> pieceDisksFor(const QString &archivePath);
