// kinlore-cli repair: checks and repairs every table of a database.
#include "cli/CliSupport.h"
#include "exchange/TableRepair.h"

#include <QFileInfo>

#include <cstdio>
#include <iostream>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Prints the repair's log and info lines on stdout and its boxes on
// stderr. Questions take Yes with --yes; otherwise they are asked on the
// terminal, and only "j" or "ja" goes on.
class TRepairCliInterface final : public TUserInterface, public TRepairMonitor
{
public:
    // The object installs itself as the user interface for its lifetime, and its destructor resets
    // the user interface to null.
    explicit TRepairCliInterface(bool yes) : m_yes(yes) { setUserInterface(this); }
    ~TRepairCliInterface() override { setUserInterface(nullptr); }

    // The button set and the default answer are ignored. With --yes every question is answered Yes
    // without reading stdin.
    TAnswer ask(const QString &text, int, TAnswer) override
    {
        if (m_yes)
            return TAnswer::Yes;
        // Carriage returns become line breaks, and the prompt gets no trailing newline, so the
        // answer is typed on the same line.
        toErr(QString(text).replace(u'\r', u'\n') + u"\n[j/N] "_s, false);
        std::string line;
        std::getline(std::cin, line);
        const QString answer = QString::fromLocal8Bit(line).trimmed().toLower();
        // Input is trimmed and lowercased, so "  JA " counts as Yes; "yes", an empty line or end
        // of input gives Cancel.
        return answer == u"j"_s || answer == u"ja"_s ? TAnswer::Yes : TAnswer::Cancel;
    }
    void errorBox(const QString &text) override { toErr(text); }
    void warningBox(const QString &text) override { toErr(text); }
    void informationBox(const QString &text) override { toErr(text); }
    void logMessage(const QString &text) override { toOut(text); }
    void tableStarted(const QString &path) override { toOut(u"Aktuelle Datei: "_s + path); }
    void message(const QString &text) override
    {
        // Empty messages are dropped rather than printed as blank lines.
        if (!text.isEmpty())
            toOut(text);
    }

private:
    static void toOut(const QString &text)
    {
        // The other stream is flushed first so that lines on stdout and stderr keep their order on
        // a shared terminal.
        err().flush();
        out() << text << '\n';
        out().flush();
    }
    static void toErr(const QString &text, bool newline = true)
    {
        out().flush();
        err() << text;
        if (newline)
            err() << '\n';
        err().flush();
    }

    bool m_yes;
};

} // namespace

int repairCommand(const QStringList &args)
{
    const std::optional<TArguments> parsed = parseArguments(args, {}, {u"--yes"_s});
    if (!parsed)
        return exitUsage;
    if (parsed->positional.size() != 1)
        return usageError(u"repair erwartet eine Konfigurationsdatei."_s);
    // The file must exist before the interface is installed; the repair is given the directory
    // that holds the configuration file.
    const QFileInfo config(parsed->positional[0]);
    if (!config.exists())
        return failure(u"Die Datei %1 wurde nicht gefunden."_s.arg(config.filePath()));
    TRepairCliInterface ui(parsed->flags.contains(u"--yes"_s));
    TTableRepair repair(config.absolutePath(), &ui);
    // Only Repaired succeeds and Cancelled gets its own message; Failed, or any value outside
    // these cases, ends with exitFailure and no further text.
    switch (repair.run()) {
    case TRepairEnd::Repaired:
        return exitOk;
    case TRepairEnd::Cancelled:
        return failure(u"Die Reparatur wurde abgebrochen."_s);
    case TRepairEnd::Failed:
        break;
    }
    return exitFailure;
}
