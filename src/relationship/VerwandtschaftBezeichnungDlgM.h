#pragma once
#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class TRelationNames;

// "Verwandtschaftsbezeichnungen editieren": the rules file as text. Saving
// writes the text as the file and reloads the calculator's rules; resetting
// writes the default rules, reloads them and shows the file again.
class TVerwandtschaftBezeichnungDlg : public QDialog
{
    Q_OBJECT
public:
    // `names` is the rule list of the calculator window that opened the
    // dialog; it is reloaded from `rulesFile` after every save or reset.
    TVerwandtschaftBezeichnungDlg(const QString &rulesFile, TRelationNames &names, QWidget *parent = nullptr);

public slots:
    void saveClick();
    void resetClick();

private:
    void fillDefinitions();

    QString m_rulesFile;
    TRelationNames &m_names;
    QPlainTextEdit *definitions = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *resetButton = nullptr;
    QPushButton *cancelButton = nullptr;
};
