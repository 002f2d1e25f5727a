#pragma once
// Damaged table files for the repair tests, made by hand on the storage:
// pages overwritten, indexes dropped behind the engine's back, a column's
// stored type changed. Header-only; the test links SQLite itself.
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QString>

#include <sqlite3.h>

#include <stdexcept>

namespace damage {

// Runs `sql` on the file, outside the engine (no lock, no collation needed
// for what the fixtures do).
inline void exec(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    char *err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    const std::string text = err ? err : "";
    sqlite3_free(err);
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error(text);
}

// The integers of the first column of `sql`.
inline QList<qint64> integers(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    QList<qint64> out;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            out << sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return out;
}

struct TPage
{
    qint64 number = 0;
    qint64 cells = 0;
};

// The pages of the b-tree `name` ("data", "ix_2") of kind `type` ("leaf",
// "internal"), in key order.
inline QList<TPage> pages(const QString &path, const QString &name, const QString &type)
{
    const QList<qint64> numbers = integers(
        path, QStringLiteral("SELECT pageno FROM dbstat WHERE name = '%1' AND pagetype = '%2' ORDER BY path")
                  .arg(name, type));
    QList<TPage> out;
    for (qint64 n : numbers)
        out.append({n, integers(path, QStringLiteral("SELECT ncell FROM dbstat WHERE pageno = %1").arg(n)).value(0)});
    return out;
}

// Overwrites page `number` (1-based) with a byte pattern no page has.
inline void overwritePage(const QString &path, qint64 number)
{
    const qint64 pageSize = integers(path, QStringLiteral("PRAGMA page_size")).value(0);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek((number - 1) * pageSize))
        throw std::runtime_error("cannot open the table file");
    QByteArray junk(int(pageSize), '\0');
    for (int i = 0; i < junk.size(); ++i)
        junk[i] = char(0xA5 ^ (i * 7));
    file.write(junk);
}

// Changes the stored declaration of a column of the data table (the
// engine's definitions stay as they were).
inline void changeStoredType(const QString &path, const QString &from, const QString &to)
{
    const qint64 version = integers(path, QStringLiteral("PRAGMA schema_version")).value(0);
    exec(path, QStringLiteral("PRAGMA writable_schema=ON; "
                              "UPDATE sqlite_schema SET sql = replace(sql, '%1', '%2') WHERE name = 'data'; "
                              "PRAGMA schema_version=%3; PRAGMA writable_schema=OFF")
                   .arg(from, to)
                   .arg(version + 1));
}

// A hash over every file below `dir`: names, sizes and contents.
inline QByteArray treeHash(const QString &dir)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(dir).relativeFilePath(it.next());
    files.sort();
    for (const QString &name : std::as_const(files)) {
        hash.addData(name.toUtf8());
        QFile f(QDir(dir).filePath(name));
        if (f.open(QIODevice::ReadOnly))
            hash.addData(&f);
    }
    return hash.result().toHex();
}

} // namespace damage
