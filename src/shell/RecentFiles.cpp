/*
 * Keeps the recent-files list in the user's QSettings under the group "RecentFiles" as keys File1
 * upwards, newest first, at most kMaxEntries. Each change reads the stored list, edits it and
 * writes it back in full.
 */
#include "shell/RecentFiles.h"

#include <QFileInfo>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

const QString kGroup = u"RecentFiles"_s;

QString keyFor(int index)
{
    // Keys are one-based: index 0 is "File1".
    return u"File"_s + QString::number(index + 1);
}

QString normalised(const QString &path)
{
    // Makes "./a" and "/home/u/a" compare equal when the working directory is /home/u.
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

QStringList TRecentFiles::files() const
{
    QSettings settings(u"Kinlore"_s, u"Kinlore"_s);
    settings.beginGroup(kGroup);
    QStringList result;
    for (int i = 0; i < kMaxEntries; ++i) {
        const QString file = settings.value(keyFor(i)).toString();
        // Empty or missing keys are skipped, so the result has no gaps.
        if (!file.isEmpty())
            result << file;
    }
    return result;
}

void TRecentFiles::add(const QString &path)
{
    const QString file = normalised(path);
    QStringList list = files();
    // Comparing normalised forms also drops the same file stored under another spelling; the new
    // entry then goes first.
    list.removeIf([&](const QString &entry) { return normalised(entry) == file; });
    list.prepend(file);
    // Keeps the newest kMaxEntries; the oldest entry falls off.
    store(list.mid(0, kMaxEntries));
}

void TRecentFiles::remove(const QString &path)
{
    const QString file = normalised(path);
    QStringList list = files();
    list.removeIf([&](const QString &entry) { return normalised(entry) == file; });
    store(list);
}

void TRecentFiles::clear()
{
    store({});
}

void TRecentFiles::store(const QStringList &list) const
{
    QSettings settings(u"Kinlore"_s, u"Kinlore"_s);
    settings.beginGroup(kGroup);
    for (int i = 0; i < kMaxEntries; ++i) {
        // Keys beyond the list are removed, so a shorter list leaves no stale entries behind.
        if (i < list.size())
            settings.setValue(keyFor(i), list[i]);
        else
            settings.remove(keyFor(i));
    }
}
