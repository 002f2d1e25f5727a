/*
 * Splits a finished ZIP file into disk-sized pieces and joins such pieces back into one ZIP file,
 * copying in 8192-byte blocks both ways. writeArchivePieces asks its TPieceDisks for the capacity
 * before each piece. Real disks can therefore report the free space of whatever disk was inserted
 * after a prompt, while fixed disks give the same size every time. Pieces are named by
 * archivePieceName. joinArchivePieces finds them again with letter case ignored and treats the
 * piece under the archive's own name as the end.
 */
#include "exchange/ArchivePieces.h"
#include "base/SafeFile.h"
#include "base/UserInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kBlockSize = 8192;
// Keeps each piece below the largest file a FAT file system can hold (4 GiB less one byte), with
// one block to spare.
constexpr qint64 kFatPieceLimit = 4LL * 1024 * 1024 * 1024 - kBlockSize;

QString writeFailedText()
{
    return u"Archiv-Datei konnte nicht geschrieben werden!"_s;
}

// The file in `directory` named `name` with its letter case ignored, or
// the path under `name` when there is none.
QString findIgnoringCase(const QString &directory, const QString &name)
{
    const QDir dir(directory);
    if (QFileInfo::exists(dir.filePath(name)))
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files);
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const QString &e) { return e.compare(name, Qt::CaseInsensitive) == 0; });
    // Always returns a path, even when nothing matches; callers test it with QFileInfo::exists.
    return it != entries.end() ? dir.filePath(*it) : dir.filePath(name);
}

// Copies up to `bytes` from `source` into `piece`; false on a failed write.
bool copyInto(QFile &source, TSafeFile &piece, qint64 bytes)
{
    QByteArray block;
    while (bytes > 0) {
        // An empty read means the source ended early or failed. That counts as failure just like a
        // refused write, so the caller does not commit a short piece.
        block = source.read(std::min(bytes, kBlockSize));
        if (block.isEmpty() || !piece.write(block))
            return false;
        bytes -= block.size();
    }
    return true;
}

} // namespace

TPieceDisks realDisks()
{
    return {[](const QString &directory) {
        const QStorageInfo storage(directory);
        // A drive that reports no free space gives a negative value here, which the clamp below
        // turns into 0. File system types such as "vfat" pass the "fat" test.
        qint64 free = storage.bytesAvailable() - kBlockSize;
        if (storage.fileSystemType().toLower().contains("fat"))
            free = std::min(free, kFatPieceLimit);
        return std::max<qint64>(free, 0);
    }};
}

TPieceDisks fixedDisks(qint64 bytes)
{
    return {[bytes](const QString &) { return bytes; }};
}

bool isOnRemovableDrive(const QString &path)
{
#ifdef Q_OS_LINUX
    QFileInfo info(path);
    // Climbs to the nearest existing ancestor, so a target that is not written yet still finds its
    // drive. The root is its own parent and ends the climb.
    while (!info.exists() && info.absolutePath() != info.absoluteFilePath())
        info.setFile(info.absolutePath());
    // "/dev/sdb1" -> /sys/block/sdb/removable, "/dev/mmcblk0p1" -> mmcblk0
    QString device = QString::fromLocal8Bit(QStorageInfo(info.absoluteFilePath()).device());
    if (!device.startsWith(u"/dev/"_s))
        return false;
    device = device.mid(5);
    // Chops one character at a time until /sys/block has a matching entry. If no entry is found
    // down to the empty name, the drive does not count as removable.
    for (QString block = device; !block.isEmpty(); block.chop(1)) {
        QFile flag(u"/sys/block/%1/removable"_s.arg(block));
        if (flag.open(QIODevice::ReadOnly))
            return flag.readAll().trimmed() == "1";
    }
    return false;
#else
    Q_UNUSED(path);
    return false;
#endif
}

QString archivePieceName(const QString &archivePath, int number)
{
    const QFileInfo info(archivePath);
    // completeBaseName drops only the last extension: "Familie.alt.zip" with number 1 gives
    // "Familie.alt.Z1" in the archive's folder.
    return info.dir().filePath(info.completeBaseName() + u".Z%1"_s.arg(number));
}

TResult<QStringList> writeArchivePieces(const QString &zipFile, const QString &archivePath,
                                        const TPieceDisks &disks)
{
    QFile source(zipFile);
    if (!source.open(QIODevice::ReadOnly)) {
        userInterface().logMessage(u"Quell-Datei %1 kann nicht geöffnet werden."_s.arg(zipFile));
        return resultError(writeFailedText());
    }
    const QString directory = QFileInfo(archivePath).absolutePath();
    QStringList written;
    qint64 rest = source.size();
    for (int number = 0;; ++number) {
        const qint64 capacity = disks.capacity(directory);
        // Capacity is read anew for every piece. With 10 MB to copy and 4 MB per disk, Z0 and Z1
        // take 4 MB each; the remaining 2 MB then fit, so the third piece gets the archive's own
        // name.
        const bool last = rest <= capacity;
        const QString name = last ? archivePath : archivePieceName(archivePath, number);
        // A full disk is an error only while data remains. An empty ZIP (rest 0) counts as last
        // and is written as an empty piece.
        if (capacity <= 0 && !last) {
            userInterface().logMessage(u"Zieldatei %1 kann nicht beschrieben werden."_s.arg(name));
            return resultError(writeFailedText());
        }
        TSafeFile piece(name);
        if (!piece.open()) {
            userInterface().logMessage(u"Zieldatei %1 kann nicht geöffnet werden."_s.arg(name));
            return resultError(writeFailedText());
        }
        const qint64 bytes = std::min(rest, capacity);
        if (!copyInto(source, piece, bytes) || !piece.commit()) {
            userInterface().logMessage(u"Zieldatei %1 kann nicht beschrieben werden."_s.arg(name));
            return resultError(writeFailedText());
        }
        written << name;
        rest -= bytes;
        if (last)
            return written;
        // Disks are counted from 1, so after piece Z0 the prompt asks for disk 2.
        const TAnswer answer =
            userInterface().ask(u"Bitte legen Sie die nächste leere Diskette (Nr.%1) ein!"_s.arg(number + 2),
                                btOk | btCancel, TAnswer::Ok);
        // Ok and Yes both continue. Any other answer ends the run and keeps both the pieces
        // already written and the source ZIP.
        if (answer != TAnswer::Ok && answer != TAnswer::Yes) {
            userInterface().logMessage(u"Die Sicherung wurde beim Diskettenwechsel abgebrochen; die "
                                        "vollständige Archiv-Datei bleibt in %1."_s.arg(zipFile));
            return resultError(writeFailedText());
        }
    }
}

bool isFirstArchivePiece(const QString &path)
{
    return QFileInfo(path).suffix().compare(u"Z0"_s, Qt::CaseInsensitive) == 0;
}

TResult<void> joinArchivePieces(const QString &firstPiece, const QString &zipFile, bool askForDisks)
{
    const QFileInfo first(firstPiece);
    const QString directory = first.absolutePath();
    const QString base = first.completeBaseName();
    QFile target(zipFile);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return resultError(u"Zieldatei %1 kann nicht geöffnet werden."_s.arg(zipFile));
    for (int number = 0;; ++number) {
        QString piece;
        bool lastPiece = false;
        for (;;) {
            // A numbered piece wins over the final one. When all pieces sit in one folder, they
            // are read as Z0, Z1, … and then the .ZIP piece. The prompt counts disks from 1, so Z0
            // is disk 1.
            piece = findIgnoringCase(directory, base + u".Z%1"_s.arg(number));
            if (QFileInfo::exists(piece))
                break;
            piece = findIgnoringCase(directory, base + u".ZIP"_s);
            if (QFileInfo::exists(piece)) {
                lastPiece = true;
                break;
            }
            const QString prompt = u"Bitte legen Sie die nächste Diskette (Nr.%1) mit der Datei %2 oder %3 ein!"_s
                                       .arg(number + 1)
                                       .arg(base + u".Z%1"_s.arg(number), base + u".ZIP"_s);
            const TAnswer answer = askForDisks ? userInterface().ask(prompt, btOk | btCancel, TAnswer::Ok)
                                               : TAnswer::Cancel;
            if (answer != TAnswer::Ok && answer != TAnswer::Yes)
                return resultError(u"Einlesen der Archiv-Datei wurde abgebrochen."_s);
        }
        QFile source(piece);
        if (!source.open(QIODevice::ReadOnly))
            return resultError(u"Quell-Datei %1 kann nicht geöffnet werden."_s.arg(piece));
        while (!source.atEnd()) {
            const QByteArray block = source.read(kBlockSize);
            if (block.isEmpty() || target.write(block) != block.size())
                return resultError(u"Zieldatei %1 kann nicht beschrieben werden."_s.arg(zipFile));
        }
        if (lastPiece)
            break;
    }
    // The explicit flush reports a write error still held in the buffer; the file itself closes
    // when target goes out of scope.
    if (!target.flush())
        return resultError(u"Zieldatei %1 kann nicht beschrieben werden."_s.arg(zipFile));
    return {};
}
