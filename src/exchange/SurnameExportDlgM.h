#pragma once
#include "exchange/SurnameList.h"
#include "shell/StandardDlgM.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMimeData;
class QPlainTextEdit;
class QRadioButton;
class QTableView;

// "Mögliche Werte": the values of one FOKO value list, one a line in a
// fixed-pitch font; clicking a line chooses it.
class TAuswahlDlg : public QDialog
{
    Q_OBJECT
public:
    TAuswahlDlg(const QStringList &values, QWidget *parent = nullptr);
    // The code (first word) of the line chosen; empty when none was.
    QString chosenCode() const { return m_code; }
    QListWidget *liste = nullptr;

private:
    QString m_code;
};

// The base of the FOKO and Tiny Tafel dialogs: chooses the persons (the
// whole database, or the ancestors or descendants of a person dropped on
// the dialog), builds the surname table as a job ("&Liste erstellen"), lets
// the user edit, delete and move rows and saves the table as it stands.
//
// While the list is built the buttons are locked and the dialog does not
// close (the close request stops the build). After a failure the rows found
// so far stay.
class TAbstractFOKODlg : public TStandardDlg
{
    Q_OBJECT
public:
    TAbstractFOKODlg(TSurnameListKind kind, QWidget *parent = nullptr);

    // Makes `id` the start person (its identText in selPerson); 0 or a
    // missing person changes nothing.
    void setStartPerson(int id);
    // A drop on the dialog: the focused person of a person drag becomes the
    // start person. False (and nothing changed) for a drop without one.
    bool takeDrop(const QMimeData *mime);
    int startPerson() const { return m_startId; }
    void ErstellenBtnClick();
    void LoeschenBtnClick();
    void SaveBtnClick();
    // Writes the table to `path`; the closing message or the error as a box.
    virtual bool saveTo(const QString &path) = 0;
    TSurnameTable *model() const { return m_model; }

    QRadioButton *GesamteDBChbx = nullptr;
    QRadioButton *VorfahrenChbx = nullptr;
    QRadioButton *NachkommenChbx = nullptr;
    QLineEdit *selPerson = nullptr;
    QPushButton *ErstellenBtn = nullptr;
    QCheckBox *ort = nullptr;
    QPushButton *LoeschenBtn = nullptr;
    QTableView *tabelle = nullptr;
    QPushButton *SaveBtn = nullptr;

protected:
    void jobRunningChanged() override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // The place of the subclass's own fields, above the table.
    QWidget *fieldsArea() const { return m_fields; }
    virtual QString saveCaption() const = 0;
    virtual QString saveFileName() const = 0;
    void setInitialWidths(const QStringList &texts);
    void updateButtons();

private:
    TSurnameListKind m_kind;
    TSurnameTable *m_model = nullptr;
    QWidget *m_fields = nullptr;
    int m_startId = 0;
};

// "FOKO Export": the society and member number of the researcher (stored in
// the configuration when a field is left) and the code columns, chosen from
// the value lists by a click into "Bek", "Staat", "Ter", "MK" or "MKZ".
class TFOKODlg : public TAbstractFOKODlg
{
    Q_OBJECT
public:
    explicit TFOKODlg(QWidget *parent = nullptr);
    bool saveTo(const QString &path) override;
    // The chooser of the value list of `column` for the cell of `row`.
    void tabelleClick(int row, int column);

    QComboBox *gv = nullptr;
    QLineEdit *mnr = nullptr;

protected:
    QString saveCaption() const override { return u"FOKO-Daten speichern"_s; }
    QString saveFileName() const override { return u"fokodata.txt"_s; }

private:
    void storeSettings();
};

// "Tiny Tafel Export": the researcher's name, telephone and the four lines
// of address, mail and text (stored in the configuration when a field is
// left).
class TTinyTafelDlg : public TAbstractFOKODlg
{
    Q_OBJECT
public:
    explicit TTinyTafelDlg(QWidget *parent = nullptr);
    bool saveTo(const QString &path) override;

    QLineEdit *Name = nullptr;
    QLineEdit *Telefon = nullptr;
    QPlainTextEdit *Adresse = nullptr;
    QPlainTextEdit *text = nullptr;
    QPlainTextEdit *mail = nullptr;

protected:
    QString saveCaption() const override { return u"Tiny-Tafel-Daten speichern"_s; }
    QString saveFileName() const override { return u"tinytaf.ttf"_s; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void storeSettings();
};
