#pragma once
#include <QDialog>

class QCheckBox;
class QLabel;
class TConfiguration;

// "Tipp": the tip of the day after a database was opened. Each tip shown
// advances option 7; the check box switches option 8; closing stores the
// general settings.
class TTipDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TTipDlg(TConfiguration &config, QWidget *parent = nullptr);
    QString tipText() const;

protected:
    void done(int result) override;

private:
    void showNextTip();
    TConfiguration &m_config;
    QLabel *m_tip = nullptr;
    QCheckBox *m_dontShow = nullptr;
};
