#pragma once
#include "gedcom/GedImporter.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// "GEDCOM-Datei Import": shows the header of one GEDCOM file, collects the
// options and runs one import into the open database. The work is
// TGedImporter's; the window only moves options in and messages out.
class TGedImport : public QWidget
{
    Q_OBJECT
public:
    explicit TGedImport(const QString &fileName, QWidget *parent = nullptr);
    ~TGedImport() override;

    // The options as the controls set them.
    TGedImportOptions options() const;
    QStringList messages() const;

    // Asks for a GEDCOM file ("GEDCOM-Datei einlesen") and returns a new
    // import window for it, or nullptr when the user cancelled.
    static TGedImport *askAndCreate(QWidget *parent);

public slots:
    void StartBtnClick();
    void SaveListBtnClick();

protected:
    // While the import runs, closing asks it to stop and closes after it.
    void closeEvent(QCloseEvent *event) override;

private:
    void cancelImport();
    void showPreview();

    QString m_fileName;
    QLineEdit *m_filename = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QPlainTextEdit *m_dateiInfo = nullptr;
    QButtonGroup *m_userDefTags = nullptr;
    QCheckBox *m_translateUserTags = nullptr;
    QCheckBox *m_refnTags = nullptr;
    QCheckBox *m_ahnenWin = nullptr;
    QCheckBox *m_dosAnsi = nullptr;
    QCheckBox *m_nationality = nullptr;
    QComboBox *m_zeichensatz = nullptr;
    QPushButton *m_startBtn = nullptr;
    QPushButton *m_saveListBtn = nullptr;
    QPushButton *m_closeBtn = nullptr;
    QPushButton *m_cancelBtn = nullptr;   // "&Abbrechen", enabled while the import runs
    QProgressBar *m_progress = nullptr;
    QLineEdit *m_entry = nullptr;
    TGedCharset m_detected = TGedCharset::Auto;
    bool m_running = false;   // this window's import is the running job
};
