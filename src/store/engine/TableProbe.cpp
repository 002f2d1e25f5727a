#include "store/engine/TableProbe.h"

#include <QFile>
#include <QScopeGuard>
#include <QUrl>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

bool isEngineTable(const QString &filePath)
{
    {
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly) || file.read(16) != QByteArray("SQLite format 3", 16))
            return false;
    }
    // immutable=1: SQLite takes no lock and looks for no journal or WAL, so
    // even a foreign database in WAL mode gets no -shm beside it.
    const QString uri = QUrl::fromLocalFile(filePath).toString(QUrl::FullyEncoded) + u"?immutable=1"_s;
    sqlite3 *db = nullptr;
    const auto closeDb = qScopeGuard([&] { sqlite3_close_v2(db); });
    if (sqlite3_open_v2(uri.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
        != SQLITE_OK)
        return false;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM kl_meta WHERE key = 'TableType'", -1, &stmt, nullptr)
        != SQLITE_OK)
        return false;
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return found;
}

qint64 maxTableBytes(int blockSize)
{
    sqlite3 *db = nullptr;
    const auto closeDb = qScopeGuard([&] { sqlite3_close_v2(db); });
    qint64 pages = 1073741823;   // SQLite's default limit, should the question fail
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA max_page_count", -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW)
            pages = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
    }
    return pages * blockSize;
}
