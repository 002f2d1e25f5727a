// Bulk jobs killed at random moments: the database afterwards is exactly as
// before the job or exactly as after it, whatever moment the kill hit --
// also inside the commit, which writes several table files. Each job runs
// in the child process kill_victim, which is killed with SIGKILL.
#include "store/AhnenDB.h"
#include "store/Person.h"
#include "store/TableDefinitions.h"
#include "store/engine/Table.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kVictim = QStringLiteral(KILL_VICTIM_PATH);
const QString kDemoGedcom = QStringLiteral(KINLORE_DEMO_DIR) + u"/kinlore-demo.ged"_s;

// A GEDCOM file of `persons` persons: couples with three children each,
// every person with events, an occupation, a note, a further fact and a
// picture, so that every table of the database gets rows.
void writeGedcom(const QString &path, int persons)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray out = "0 HEAD\n1 CHAR UTF-8\n";
    const char *given[] = {"Hans", "Verena", "Jürg", "Anna", "Ueli", "Regula", "Käthi", "Fritz"};
    const char *surname[] = {"Müller", "Weiß", "Näf", "Brändli", "Schürch", "Öhler"};
    for (int i = 1; i <= persons; ++i) {
        out += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME " + given[i % 8] + " /"
               + surname[(i / 5) % 6] + "/\n1 SEX " + (i % 2 ? "M" : "F") + "\n1 BIRT\n2 DATE "
               + QByteArray::number(1 + i % 28) + " MAR " + QByteArray::number(1700 + i % 250)
               + "\n2 PLAC Zürich\n1 OCCU Bäcker\n1 NOTE Notiz " + QByteArray::number(i)
               + "\n1 EVEN Landvogt\n2 TYPE Amt\n1 OBJE\n2 FILE bild" + QByteArray::number(i % 50)
               + ".jpg\n";
    }
    // Families of five: persons 5k+1 and 5k+2 are the parents of the next three.
    for (int f = 0; 5 * f + 5 <= persons; ++f) {
        const int p = 5 * f + 1;
        out += "0 @F" + QByteArray::number(f + 1) + "@ FAM\n1 HUSB @I" + QByteArray::number(p)
               + "@\n1 WIFE @I" + QByteArray::number(p + 1) + "@\n1 MARR\n2 DATE 1 MAY 1750\n";
        for (int c = 2; c < 5; ++c)
            out += "1 CHIL @I" + QByteArray::number(p + c) + "@\n";
    }
    out += "0 TRLR\n";
    ASSERT_EQ(file.write(out), out.size());
}

// Every row of every table file, in primary order, as one fingerprint;
// `summary` gets the row counts.
QByteArray fingerprint(const QString &dir, QString *summary = nullptr)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QStringList counts;
    const QStringList tables = QDir(dir).entryList({u"*.DB"_s}, QDir::Files, QDir::Name);
    for (const QString &name : tables) {
        TTable t;
        t.setDatabaseName(dir);
        t.setTableName(name);
        t.open();
        int rows = 0;
        for (t.first(); !t.eof(); t.next(), ++rows) {
            for (const TFieldDef &f : t.fieldDefs())
                hash.addData(t.asString(f.name).toUtf8().append('\x1f'));
            hash.addData("\x1e");
        }
        counts << u"%1=%2"_s.arg(name).arg(rows);
    }
    if (summary)
        *summary = counts.join(u' ');
    return hash.result();
}

void copyDatabase(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &name : QDir(from).entryList(QDir::Files)) {
        if (name.endsWith(u".lck"_s))
            continue;
        QFile::remove(QDir(to).filePath(name));
        ASSERT_TRUE(QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name))) << name.toStdString();
    }
}

// Runs the victim; with `killAfterMs` >= 0 kills it that long after it
// reported "started". Returns the milliseconds the job ran.
qint64 runVictim(const QStringList &args, int killAfterMs = -1)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(kVictim, args);
    EXPECT_TRUE(process.waitForStarted());
    while (!process.canReadLine() && process.state() == QProcess::Running)
        process.waitForReadyRead(100);
    QElapsedTimer timer;
    timer.start();
    if (killAfterMs >= 0) {
        if (!process.waitForFinished(killAfterMs))
            process.kill();   // SIGKILL
        process.waitForFinished(60000);
        return timer.elapsed();
    }
    EXPECT_TRUE(process.waitForFinished(600000));
    const QByteArray out = process.readAllStandardOutput();
    EXPECT_EQ(process.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("done")) << out.toStdString();
    return timer.elapsed();
}

struct TKillCase
{
    const char *name;
    int persons;            // the generated file imported before the job (0: none)
    QStringList prepare;    // a job run to completion before the "before" state
    QStringList job;        // the job that is killed; DIR and FILE stand for the paths
};

class KillTest : public ::testing::TestWithParam<TKillCase>
{
protected:
    QTemporaryDir m_tmp;
    QString path(const QString &name) const { return QDir(m_tmp.path()).filePath(name); }
};

QStringList resolved(QStringList args, const QString &dir, const QString &file)
{
    for (QString &a : args) {
        if (a == u"DIR"_s)
            a = dir;
        else if (a == u"FILE"_s)
            a = file;
    }
    return args;
}

TEST_P(KillTest, KilledJobLeavesTheDatabaseBeforeOrAfterNeverBetween)
{
    const TKillCase &c = GetParam();
    ASSERT_TRUE(m_tmp.isValid());
    const QString base = path(u"base"_s);
    const QString file = path(u"generated.ged"_s);
    QDir().mkpath(base);

    // The demo family, then the generated persons, then the preparation.
    runVictim({u"import"_s, base, kDemoGedcom});
    writeGedcom(file, c.persons);
    if (c.persons > 0 && c.job.first() != u"import"_s)
        runVictim({u"import"_s, base, file});
    if (!c.prepare.isEmpty())
        runVictim(resolved(c.prepare, base, file));
    QString beforeRows;
    const QByteArray before = fingerprint(base, &beforeRows);

    const QString complete = path(u"complete"_s);
    copyDatabase(base, complete);
    const qint64 duration = runVictim(resolved(c.job, complete, file));
    QString afterRows;
    const QByteArray after = fingerprint(complete, &afterRows);
    ASSERT_NE(before, after) << "the job changes nothing: " << afterRows.toStdString();

    QRandomGenerator rng(20261215);
    int sawBefore = 0;
    int sawAfter = 0;
    for (int round = 0; round < 10; ++round) {
        const QString work = path(u"kill%1"_s.arg(round));
        copyDatabase(base, work);
        // Moments over the whole run, the commit at its end included.
        const int killAt = int(rng.bounded(qint64(duration * 11 / 10 + 1)));
        runVictim(resolved(c.job, work, file), killAt);
        QString rows;
        const QByteArray state = fingerprint(work, &rows);
        SCOPED_TRACE(u"killed after %1 ms of %2 ms: %3"_s.arg(killAt).arg(duration).arg(rows).toStdString());
        EXPECT_TRUE(state == before || state == after)
            << "before: " << beforeRows.toStdString() << "\nafter: " << afterRows.toStdString();
        sawBefore += state == before;
        sawAfter += state == after;

        // A new person inherits nothing a killed job left behind.
        TAhnenDB db(work);
        TPersonDetail neu;
        neu.Vorname = u"Neue"_s;
        neu.Nachname = u"Person"_s;
        db.insert(neu);
        std::unique_ptr<TPersonDetail> stored = db.getPersonDetail(neu.Id);
        EXPECT_EQ(stored->diverses().count(), 0);
        EXPECT_EQ(stored->media().count(), 0);
        EXPECT_EQ(stored->links().count(), 0);
    }
    std::printf("%s: %d kills left the state before, %d after (job %lld ms)\n", c.name, sawBefore, sawAfter,
                static_cast<long long>(duration));
}

// One person saved (its row in "Person.DB", its keywords in "key.DB"), the
// writer dying at each file operation of the save in turn: every step of
// the two-file commit is hit once.
TEST(CrashTest, SaveDyingAtEveryFileOperationLeavesBothTablesBeforeOrAfter)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString base = QDir(tmp.path()).filePath(u"base"_s);
    QDir().mkpath(base);
    runVictim({u"import"_s, base, kDemoGedcom});
    const QByteArray before = fingerprint(base);

    QByteArray after;
    int operations = 0;
    int sawBefore = 0;
    int sawAfter = 0;
    for (int n = 1; n < 500; ++n) {
        const QString work = QDir(tmp.path()).filePath(u"crash%1"_s.arg(n));
        copyDatabase(base, work);
        QProcess process;
        process.start(kVictim, {u"insert-crash"_s, work, QString::number(n)});
        ASSERT_TRUE(process.waitForFinished(60000));
        const QByteArray out = process.readAllStandardOutput();
        QString rows;
        const QByteArray state = fingerprint(work, &rows);
        if (out.contains("done")) {
            operations = n - 1;
            after = state;
            break;
        }
        ASSERT_EQ(process.exitStatus(), QProcess::CrashExit) << out.toStdString();
        SCOPED_TRACE(u"died at file operation %1: %2"_s.arg(n).arg(rows).toStdString());
        if (state == before) {
            ++sawBefore;
        } else {
            // Not "before": it must be the one complete save, which the
            // run that gets through shows; keep it to compare.
            if (after.isEmpty())
                after = state;
            EXPECT_EQ(state, after) << "a state that is neither before nor after the save";
            ++sawAfter;
        }
        QDir(work).removeRecursively();
    }
    ASSERT_GT(operations, 0) << "the save never got through";
    EXPECT_NE(before, after);
    EXPECT_GT(sawBefore, 0);
    std::printf("save: %d file operations; dying at them left the state before %d times, after %d times\n",
                operations, sawBefore, sawAfter);
}

INSTANTIATE_TEST_SUITE_P(
    BulkJobs, KillTest,
    ::testing::Values(
        TKillCase{"import", 50000, {}, {u"import"_s, u"DIR"_s, u"FILE"_s}},
        TKillCase{"rebuild", 20000, {u"clear-keywords"_s, u"DIR"_s}, {u"rebuild"_s, u"DIR"_s}},
        TKillCase{"delete", 5000, {}, {u"delete"_s, u"DIR"_s, u"100"_s, u"1000"_s}}),
    [](const ::testing::TestParamInfo<TKillCase> &info) { return std::string(info.param.name); });

} // namespace
