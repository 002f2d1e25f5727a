#pragma once
#include <QString>
#include <QStringList>

// The list of recently opened databases: at most five ".kl" paths, the most
// recent first, kept in QSettings("Kinlore", "Kinlore") (the registry on
// Windows, an ini file on Linux) under [RecentFiles] File1 … File5. Every
// change is written at once, so two program windows see the same list.
class TRecentFiles
{
public:
    static constexpr int kMaxEntries = 5;

    QStringList files() const;
    QString mostRecent() const { return files().value(0); }
    // Puts `path` at the top (moving it there when it is listed already,
    // comparing the absolute paths) and drops entries beyond the fifth.
    void add(const QString &path);
    void remove(const QString &path);
    void clear();

private:
    void store(const QStringList &files) const;
};
