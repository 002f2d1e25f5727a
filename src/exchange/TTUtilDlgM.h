#pragma once
#include "exchange/TableRepair.h"

#include <QDialog>

class QCloseEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// "Datenbank Ueberprüfung und Reparatur": chooses a database directory and
// runs TTableRepair on it as a job, showing the current table file, one bar
// per phase, the info line and the run's log lines. The caller has closed
// the database of that directory before. Modal; one run at a time.
class TTUtilDlg : public QDialog, private TRepairMonitor
{
    Q_OBJECT
public:
    explicit TTUtilDlg(QWidget *parent = nullptr);

    // The directory the repair works on; enables StartBtn.
    void setDirectory(const QString &directory);
    QString directory() const { return m_directory; }

public slots:
    void ByDirectBtnClick();
    void StartBtnClick();

protected:
    // While the repair runs, closing asks it to stop after its current step
    // and closes afterwards.
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void tableStarted(const QString &path) override;
    void phaseProgress(TMaintenancePhase phase, int percent) override;
    void message(const QString &text) override;
    QProgressBar *bar(TMaintenancePhase phase) const;

    QString m_directory;
    bool m_running = false;
    QLineEdit *m_dbDir = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_cancel = nullptr;
    QLineEdit *m_tableLoc = nullptr;
    QProgressBar *m_bars[4] = {};
    QLabel *m_message = nullptr;
    QPlainTextEdit *m_log = nullptr;
};
