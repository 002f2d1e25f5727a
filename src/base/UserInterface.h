#pragma once
#include <QString>

#include <optional>

// Buttons of a question box; combine with |.
enum TButton : int {
    btYes = 1,
    btNo = 2,
    btCancel = 4,
    btOk = 8,
};

enum class TAnswer { Yes, No, Cancel, Ok };

// Everything core logic needs from the person in front of the screen:
// questions, message boxes, the log window, the status line and progress of
// long walks. Core never opens a window itself; the main window implements
// this with message boxes, the CLI prints, and tests script the answers.
//
// All texts are finished German sentences.
class TUserInterface
{
public:
    virtual ~TUserInterface();

    // A question box with the given buttons (TButton flags); returns the
    // button pressed. `defaultAnswer` is what Enter chooses.
    virtual TAnswer ask(const QString &text, int buttons, TAnswer defaultAnswer) = 0;
    virtual void errorBox(const QString &text) = 0;
    virtual void warningBox(const QString &text) = 0;
    virtual void informationBox(const QString &text) = 0;
    // A line input; nullopt when the user cancels.
    virtual std::optional<QString> askText(const QString &caption, const QString &prompt,
                                           const QString &initial) = 0;

    // The hidden log window (diagnostics) and the status line (transient).
    virtual void logMessage(const QString &text) = 0;
    virtual void showStatus(const QString &text) = 0;

    // Progress of a long walk. stepProgress returns false once the user asked
    // to stop; the walk then ends at its next safe point. Implementations
    // let pending events run at most every 50 ms.
    virtual void beginProgress(const QString &caption, qint64 total) = 0;
    virtual bool stepProgress(qint64 done) = 0;
    virtual void endProgress() = 0;
};

// The process-wide instance; a quiet default (answers with the default
// button, discards messages) until the application or a test installs one.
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
