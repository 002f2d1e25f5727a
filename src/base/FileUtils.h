#pragma once
#include <QDateTime>
#include <QString>

// Media paths and file helpers.
//
// Media file names are stored either absolute or relative to the media
// directory of the open database (displaySettings().mediaDirectory). Stored
// names may come from Windows: "\"-separated, "C:\..." or "\\server\...".

// The file unchanged when it is absolute: it begins with "\" or "/", contains
// ":\", or is absolute for this platform. Otherwise the media directory
// joined with the file, its "\" turned into this platform's separator.
QString absoluteMediaPath(const QString &file);
QString absoluteMediaPath(const QString &file, const QString &mediaDirectory);
// The file relative to the media directory when it lies inside it, else
// unchanged. "/" and "\" count alike as separators in both names, and "."
// and ".." steps are resolved before comparing; the relative name uses this
// platform's separator.
QString relativeMediaPath(const QString &file);
QString relativeMediaPath(const QString &file, const QString &mediaDirectory);
// dir + name with one separator between them ("/" unless `dir` already ends
// with "/" or "\"); just `name` when `dir` is empty.
QString joinPath(const QString &dir, const QString &name);
// "Video", "Ton", "Bild" by extension (case ignored), else "?".
QString mediaKind(const QString &file);

// True when `path` exists. Otherwise asks (Yes/Cancel) whether to create it
// empty, and returns whether it was created.
bool ensureFileExists(const QString &path);
// Creates an empty file when there is none; true when the file exists after.
bool createEmptyFileIfMissing(const QString &path);
// Copies; never overwrites: false when `to` exists or copying fails.
bool copyFile(const QString &from, const QString &to);
// Copies every file matching `mask` ("dir/*.jpg"; no subdirectories) into
// `toDir` under its own name, never overwriting. True when every matching
// file was copied.
bool copyFiles(const QString &mask, const QString &toDir);
// Deletes every file matching `mask`; returns how many were deleted.
int deleteFiles(const QString &mask);
// Creates a new empty file "TMP…" in the system's temporary directory and
// returns its path; empty when that failed.
QString tempFileName();
// file + "bak" + ten upper-case hex digits of `when` as a day count since
// 30 December 1899 (time of day as the fraction) times 100000, rounded.
QString backupName(const QString &file, const QDateTime &when);
QString backupName(const QString &file);
// Whether `path` lies on a removable device.
bool isDetachableDrive(const QString &path);
// Free bytes of the file system holding `path`, minus 8192; -1 when the
// path names no mounted file system.
qint64 freeDiskSpace(const QString &path);
// Whether HTML pages can be shown after they were written. Pages open in the
// desktop's web browser, so this is always true here.
bool hasInternetExplorer();
// An error message box through userInterface().
void errorBox(const QString &message);
