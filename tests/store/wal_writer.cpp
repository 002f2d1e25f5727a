// wal_writer FILE FROM TO
// Opens an engine table file the way an older version did (write-ahead log,
// no automatic checkpoint), commits the rows Id = FROM..TO one by one,
// prints "committed" and waits to be killed.
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    if (sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr)
        != SQLITE_OK)
        return 1;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO data(\"Id\", \"Name\") VALUES (?1, 'WAL')", -1, &stmt, nullptr)
        != SQLITE_OK)
        return 1;
    for (int id = std::atoi(argv[2]); id <= std::atoi(argv[3]); ++id) {
        sqlite3_bind_int(stmt, 1, id);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            return 1;
        sqlite3_reset(stmt);
    }
    std::printf("committed\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    return 0;
}
