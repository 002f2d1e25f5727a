// kill_victim JOB DIR [ARGS]: runs one bulk job on the database in DIR, for
// the tests that kill it half-way. Prints "started" before the job and
// "done" after it.
//   import DIR FILE          imports the GEDCOM file FILE
//   clear-keywords DIR       empties the keyword table
//   rebuild DIR              rebuilds every keyword
//   delete DIR FIRST COUNT   deletes the persons FIRST .. FIRST+COUNT-1
//   insert-crash DIR N       inserts one person (its row and its keywords)
//                            and dies at the N-th file operation on the way;
//                            prints "done OPS" when it got through
#include "CrashingVfs.h"
#include "gedcom/AhnenImportTarget.h"
#include "shell/KeywordOptions.h"
#include "store/AhnenDB.h"
#include "store/Person.h"
#include "store/TableDefinitions.h"
#include "store/engine/Table.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const std::string job = argv[1];
    const QString dir = QString::fromLocal8Bit(argv[2]);
    if (job == "insert-crash")
        installCrashingVfs();
    try {
        createMissingTables(dir);
        TAhnenDB db(dir);
        std::printf("started\n");
        std::fflush(stdout);
        if (job == "import" && argc == 4) {
            TGedImportOptions options;
            options.askForTagTitles = false;
            TGedImportRun run;
            if (!importGedcomInto(db, QString::fromLocal8Bit(argv[3]), options, run))
                return 1;
        } else if (job == "clear-keywords") {
            TEngineBatch batch;
            db.clearKeywordTable();
            batch.commit();
        } else if (job == "rebuild") {
            if (!rebuildAllKeywords(db))
                return 1;
        } else if (job == "delete" && argc == 5) {
            const int first = std::stoi(argv[3]);
            const int count = std::stoi(argv[4]);
            QList<int> ids;
            for (int id = first; id < first + count; ++id)
                ids << id;
            if (!db.deletePersonsWithRelations(ids))
                return 1;
        } else if (job == "insert-crash" && argc == 4) {
            TPersonDetail person;
            person.Vorname = QStringLiteral("Käthi");
            person.Nachname = QStringLiteral("Brändli");
            person.GeburtOrt = QStringLiteral("Stäfa");
            person.Beruf = QStringLiteral("Weberin");
            armCrash(std::stoi(argv[3]));
            db.insert(person);
            std::printf("done %d\n", crashCounter());
            return 0;
        } else {
            return 2;
        }
    } catch (const std::exception &e) {
        std::printf("failed: %s\n", e.what());
        return 1;
    }
    std::printf("done\n");
    return 0;
}
