// engine_lock_holder DIR TABLE shared|exclusive
// Opens the table, prints "ready", and keeps it open until stdin closes.
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    TTable table;
    table.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    table.setTableName(QString::fromLocal8Bit(argv[2]));
    table.setExclusive(std::string(argv[3]) == "exclusive");
    try {
        table.open();
    } catch (const EDBEngineError &e) {
        std::printf("failed: %s\n", e.what());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    return 0;
}
