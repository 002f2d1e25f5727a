#pragma once
// Runs the built kinlore-cli; the test target defines KINLORE_CLI_PATH.
#include <QProcess>
#include <QString>
#include <QStringList>

struct TCliRun
{
    int exitCode = -1;   // -1: the program did not end normally (a crash, an abort)
    QString out;
    QString err;
};

inline TCliRun runCli(const QStringList &args)
{
    QProcess process;
    process.start(QString::fromUtf8(KINLORE_CLI_PATH), args);
    process.waitForFinished(120000);
    TCliRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
