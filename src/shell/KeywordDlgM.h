#pragma once
#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TAhnenDB;
class TConfiguration;

// "Schlüsselwort-Erstellung": chooses which fields the keyword index takes
// and rebuilds it. While the rebuild runs the dialog does not close;
// "&Abbrechen" then stops the rebuild.
class TKeywordDlg : public QDialog
{
    Q_OBJECT
public:
    // `firstOpening`: the database was just opened for the first time by
    // this version, and the dialog recommends the rebuild.
    TKeywordDlg(TConfiguration &config, TAhnenDB &database, bool firstOpening, QWidget *parent = nullptr);

    QCheckBox *checkBox(int group) const { return m_boxes[group]; }
    // "&OK": stores the switches and rebuilds the index; the dialog closes
    // when the rebuild ran to its end.
    void runRebuild();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    TConfiguration &m_config;
    TAhnenDB &m_database;
    std::array<QCheckBox *, 8> m_boxes{};
    QLabel *m_note = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_ok = nullptr;
    bool m_running = false;
};
