#pragma once
// src/base, the bottom layer: texts, dates, files, the ini file, results and
// errors, safe file writing, and the two seams every layer above talks to:
// TUserInterface (questions, boxes, status, progress) and TJobRunner (long
// work). Includes nothing of Kinlore above it.
#include <QElapsedTimer>
#include <QString>

#include <optional>

// Buttons of a question box; combine with |.
enum TButton : int {
    btYes = 1,
    btNo = 2,
    btCancel = 4,
    btOk = 8,
    btAll = 16,   // "Alle": this answer for every further question of the run
};

enum class TAnswer { Yes, No, Cancel, Ok, All };

// Everything core logic needs from the person in front of the screen:
// questions, message boxes, the log window, the status line and progress of
// long walks. Core never opens a window itself; the main window implements
// this with message boxes, the CLI prints, and tests script the answers.
//
// Every function has a quiet default (questions take the default answer,
// texts are dropped, progress never stops), so an implementation overrides
// only what it shows.
//
// All texts are finished German sentences.
class TUserInterface
{
public:
    virtual ~TUserInterface();

    // A question box with the given buttons (TButton flags); returns the
    // button pressed. `defaultAnswer` is what Enter chooses.
    virtual TAnswer ask(const QString &text, int buttons, TAnswer defaultAnswer);
    virtual void errorBox(const QString &text);
    virtual void warningBox(const QString &text);
    virtual void informationBox(const QString &text);
    // A line input; nullopt when the user cancels.
    virtual std::optional<QString> askText(const QString &caption, const QString &prompt, const QString &initial);

    // The hidden log window (diagnostics) and the status line (transient).
    virtual void logMessage(const QString &text);
    virtual void showStatus(const QString &text);

    // Progress of a long walk. stepProgress returns false once the user asked
    // to stop (see TJobRunner::requestStop); the walk then ends at its next
    // safe point. Implementations that show progress let pending events run
    // only when a TProgressThrottle says so.
    virtual void beginProgress(const QString &caption, qint64 total);
    virtual bool stepProgress(qint64 done);
    virtual void endProgress();
};

// The process-wide instance; a quiet default until the application or a
// test installs one.
TUserInterface &userInterface();
// Installs `ui` (not owned); nullptr restores the quiet default.
void setUserInterface(TUserInterface *ui);

// Ends a progress display on every path out of a scope.
class TProgressGuard
{
public:
    TProgressGuard(const QString &caption, qint64 total) { userInterface().beginProgress(caption, total); }
    ~TProgressGuard() { userInterface().endProgress(); }
    TProgressGuard(const TProgressGuard &) = delete;
    TProgressGuard &operator=(const TProgressGuard &) = delete;
    bool step(qint64 done) { return userInterface().stepProgress(done); }
};

// The one rule for how often a long walk hands control to the window:
// at most every 50 ms, never per row (a walk of a million rows would
// otherwise spend its time repainting).
class TProgressThrottle
{
public:
    static constexpr int kIntervalMs = 50;
    void restart() { m_clock.start(); }
    // True at most once per interval; the first call after restart() is
    // true only when the interval has passed.
    bool due()
    {
        if (!m_clock.isValid() || m_clock.elapsed() >= kIntervalMs) {
            m_clock.start();
            return true;
        }
        return false;
    }

private:
    QElapsedTimer m_clock;
};
