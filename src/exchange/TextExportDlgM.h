#pragma once
#include "shell/StandardDlgM.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
struct TTextExportOptions;

// "Textdatei Export": the choices of the text export, the target folder
// (the documents folder at first) and "&Dateien schreiben", which writes the
// files as a job, shows the closing message and closes the dialog; after a
// failure the dialog stays open.
class TExpTextdateiDlg : public TStandardDlg
{
    Q_OBJECT
public:
    explicit TExpTextdateiDlg(QWidget *parent = nullptr);

    void setDirectory(const QString &directory);
    QString directory() const;
    // The options as the controls stand (title and media directory from the
    // open database).
    TTextExportOptions options() const;
    void Button1Click();
    // True when the files were written.
    bool SaveBtnClick();

    QCheckBox *Feldnamen = nullptr;
    QCheckBox *Kommentare = nullptr;
    QButtonGroup *Zeilenumbruch = nullptr;
    QButtonGroup *Trennzeichen = nullptr;
    QButtonGroup *Dateiendung = nullptr;
    QLineEdit *dir1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *SaveBtn = nullptr;

protected:
    void jobRunningChanged() override;
};
