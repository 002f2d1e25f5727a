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

private:
    void showPreview();

    QString m_fileName;
    QLineEdit *Filename = nullptr;
    QPlainTextEdit *Memo = nullptr;
    QPlainTextEdit *DateiInfo = nullptr;
    QButtonGroup *UserDefTags = nullptr;
    QCheckBox *TranslateUserTagsChbx = nullptr;
    QCheckBox *REFNtags = nullptr;
    QCheckBox *ahnenWin = nullptr;
    QCheckBox *DosAnsi = nullptr;
    QCheckBox *Nationality = nullptr;
    QComboBox *Zeichensatz = nullptr;
    QPushButton *StartBtn = nullptr;
    QPushButton *SaveListBtn = nullptr;
    QPushButton *RButton1 = nullptr;
    QProgressBar *Progress = nullptr;
    QLineEdit *Entry = nullptr;
    TGedCharset m_detected = TGedCharset::Auto;
};
