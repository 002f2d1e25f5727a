#pragma once
// src/cli: kinlore-cli, core functions without a window (links kinlore_core
// only). Shared pieces of its commands.
#include "base/UserInterface.h"

#include <QHash>
#include <QStringList>
#include <QTextStream>

#include <optional>

enum TExitCode { exitOk = 0, exitUsage = 1, exitFailure = 2 };

QTextStream &out();
QTextStream &err();

// Prints `message` and the usage text on stderr; returns exitUsage.
int usageError(const QString &message);
// Prints the German message on stderr; returns exitFailure.
int failure(const QString &message);
QString usageText();

// The arguments of one command: positional ones and "--name value" options.
struct TArguments
{
    QStringList positional;
    QHash<QString, QString> values;   // the last value of each option
    QList<std::pair<QString, QString>> ordered;   // every value option, in order (repeatable ones)
    QStringList flags;
};

// Splits `args`; nullopt (after the usage error) on an unknown option or a
// missing value.
std::optional<TArguments> parseArguments(const QStringList &args, const QStringList &valueOptions,
                                         const QStringList &flagOptions);

// Questions are answered with Yes: the command checked beforehand what the
// user asked for. Messages go to stderr; the log window's lines are dropped.
// Installs itself for its lifetime.
//
// An error box stands for a failure even where the command goes on (the
// settings that could not be saved when the database closed): once one was
// shown, the program ends with exitFailure (see errorShown()).
class TCliUserInterface final : public TUserInterface
{
public:
    TCliUserInterface() { setUserInterface(this); }
    ~TCliUserInterface() override { setUserInterface(nullptr); }
    TAnswer ask(const QString &, int, TAnswer) override { return TAnswer::Yes; }
    void errorBox(const QString &text) override
    {
        err() << text << '\n';
        errorFlag() = true;
    }
    static bool errorShown() { return errorFlag(); }
    void warningBox(const QString &text) override { err() << text << '\n'; }
    void informationBox(const QString &text) override { err() << text << '\n'; }

private:
    static bool &errorFlag()
    {
        static bool shown = false;
        return shown;
    }
};

// Opens the database of a ".kl" file as TheConfiguration and TheDatabase
// for the lifetime of the object. ok() is false (and the German reason is
// on stderr) when it could not be opened.
class TCliDatabase
{
public:
    explicit TCliDatabase(const QString &configFile);
    ~TCliDatabase();
    TCliDatabase(const TCliDatabase &) = delete;
    TCliDatabase &operator=(const TCliDatabase &) = delete;
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

// The commands; each returns its exit code.
int createCommand(const QStringList &args);
int infoCommand(const QStringList &args);
int personCommand(const QStringList &args);
int dumpCommand(const QStringList &args);
int importGedcomCommand(const QStringList &args);
int exportGedcomCommand(const QStringList &args);
int relationshipCommand(const QStringList &args);
int graphicCommand(const QStringList &args);
int graphicInfoCommand(const QStringList &args);
int graphicRenderCommand(const QStringList &args);
int xsearchCommand(const QStringList &args);
int sourcesCommand(const QStringList &args);
int duplicatesCommand(const QStringList &args);
int reportCommand(const QStringList &args);
int backupCommand(const QStringList &args);
int restoreCommand(const QStringList &args);
int htmlCommand(const QStringList &args);
int plausiCommand(const QStringList &args);
int statsCommand(const QStringList &args);
int repairCommand(const QStringList &args);
int exportTextCommand(const QStringList &args);
int fokoCommand(const QStringList &args);
int tinyTafelCommand(const QStringList &args);
