#pragma once
// src/exchange: archives split over several disks. The pieces are plain
// consecutive slices of the ZIP file: "Name.Z0", "Name.Z1", …, and the last
// one under the archive's own name ("Name.ZIP"); an archive that fits on one
// disk is just that last piece. Joining the pieces in order gives the ZIP
// file back byte for byte. (The ZIP library writes no spanned archives.)
#include "base/Result.h"

#include <QString>
#include <QStringList>

#include <functional>

// Where pieces go: how many bytes the disk now in the drive takes. It is
// asked again after every "next disk" prompt.
struct TPieceDisks
{
    std::function<qint64(const QString &directory)> capacity;
};

// The disks of the drive holding `directory`: its free bytes minus 8192,
// and on a FAT file system at most 4 GiB - 8192 per piece.
TPieceDisks realDisks();

// Disks that each take `bytes` (the command line's --piece-size, tests).
TPieceDisks fixedDisks(qint64 bytes);

// True when `path` lies on a removable drive (a stick, a card, a floppy).
bool isOnRemovableDrive(const QString &path);

// The name of piece `number` of `archivePath`: ".Z" + number in place of the
// archive's extension.
QString archivePieceName(const QString &archivePath, int number);

// Copies `zipFile` as pieces of `archivePath`. Before each piece after the
// first it asks (OK, Cancel) "Bitte legen Sie die nächste leere Diskette
// (Nr.<n>) ein!". Returns the pieces written, in order. A cancelled prompt
// or a failed write is a failure ("Archiv-Datei konnte nicht geschrieben
// werden!" plus the cause in the log); pieces already written stay.
TResult<QStringList> writeArchivePieces(const QString &zipFile, const QString &archivePath,
                                        const TPieceDisks &disks);

// True when `path` names the first piece of a split archive (".Z0", any
// letter case).
bool isFirstArchivePiece(const QString &path);

// Joins the pieces of the archive whose first piece is `firstPiece` into
// `zipFile`, stopping after the piece under the archive's own name (".ZIP",
// any letter case). A missing piece is asked for (OK retries, Cancel ends
// with "Einlesen der Archiv-Datei wurde abgebrochen.") when `askForDisks`,
// and fails at once otherwise.
TResult<void> joinArchivePieces(const QString &firstPiece, const QString &zipFile, bool askForDisks);
