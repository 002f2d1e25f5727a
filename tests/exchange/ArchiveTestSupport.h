#pragma once
// Fixtures of the archive tests: a small database directory, ZIP files
// built entry by entry with libzip, and a fingerprint of a directory tree.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <ostream>

// Trees print as their names and sizes.
inline void PrintTo(const QMap<QString, QByteArray> &tree, std::ostream *os)
{
    for (auto it = tree.begin(); it != tree.end(); ++it)
        *os << '\n' << it.key().toStdString() << " (" << it.value().size() << ')';
}

struct TZipEntry
{
    QString name;
    QByteArray bytes;
    unsigned unixMode = 0;   // 0: none recorded; 0120777 makes a symbolic link
};

// Writes `entries` as the ZIP file `path` (deflated, names UTF-8).
bool writeZip(const QString &path, const QList<TZipEntry> &entries, bool store = false);
// The entries of a ZIP file: name -> bytes.
QMap<QString, QByteArray> readZip(const QString &path);
// Compression method of each entry (0 stored, 8 deflated).
QMap<QString, int> zipMethods(const QString &path);

// Every file and link below `directory` with its bytes (links: their target).
QMap<QString, QByteArray> treeOf(const QString &directory);

// A table "Person.DB" (or `name`) with rows Id = 1..rows.
void createPersonTable(const QString &directory, int rows, const QString &name = QStringLiteral("Person.DB"));
int tableRows(const QString &directory, const QString &name);
