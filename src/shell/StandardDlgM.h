#pragma once
#include "base/JobRunner.h"

#include <QWidget>

#include <functional>

class QMdiArea;
class QPushButton;

// The base of the child dialogs of the main window (the plausibility check,
// the text exports): a child window centred in the main window's area, with
// the button SchliessenBtn that closes it (also Esc). Closing frees it.
// Activation and deactivation reach the view manager through the area, like
// every child window's.
//
// A dialog that runs a job starts it through runJob(). While it runs, the
// dialog does not close: a close request asks the job to stop and closes the
// dialog once the job has ended, so no running job outlives its window.
class TStandardDlg : public QWidget
{
    Q_OBJECT
public:
    explicit TStandardDlg(QWidget *parent = nullptr);

    // Shows the dialog as a child window of `area`, centred in it.
    void showIn(QMdiArea *area);
    bool jobRunning() const { return m_jobRunning; }

    QPushButton *SchliessenBtn = nullptr;

protected:
    // Runs `work` through the program's job runner as `caption`;
    // jobRunning() is true meanwhile. A second job while one runs is refused
    // with the runner's message.
    TJobResult runJob(const QString &caption, const std::function<bool()> &work);
    // Called when jobRunning() changes; a dialog enables its buttons here.
    virtual void jobRunningChanged() {}
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_jobRunning = false;
};
