#pragma once
#include "html/HtmlGenerator.h"

#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Erstellung von HTML-Blättern, -Listen, -Verzeichnissen": the window of
// "Karteiblätter && Listen erzeugen...". It fills THtmlOptions from its
// controls and the database's web options and lets THtmlGenerator write the
// site through the job runner; afterwards showSite gets the start page.
//
// The start person is set by dropping a person (the program's person drag)
// onto its field. Options other than the web options are not stored: each
// window starts with the defaults and a new directory proposal.
class THtmlBlattListe : public QWidget
{
    Q_OBJECT
public:
    explicit THtmlBlattListe(QWidget *parent = nullptr);
    void setStartPerson(int id);
    int startPerson() const { return m_startPerson; }
    // The options of the next run, as the controls say.
    THtmlOptions options() const;
    void generate();
    // Shows the written start page; the command sets it to open the viewer.
    std::function<void(const QString &indexFile)> showSite;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void chooseDirectory();

    std::array<QCheckBox *, kHtmlDocumentCount> m_documents{};
    QRadioButton *m_exportAll = nullptr;
    QRadioButton *m_exportSelected = nullptr;
    QCheckBox *m_showStartPerson = nullptr;
    QLineEdit *m_selPerson = nullptr;
    QCheckBox *m_compact = nullptr;
    QLineEdit *m_webDir = nullptr;
    QLineEdit *m_extension = nullptr;
    QLineEdit *m_homePageUrl = nullptr;
    QLineEdit *m_homePageText = nullptr;
    QComboBox *m_cssStyle = nullptr;
    QCheckBox *m_placeOrt = nullptr;
    QCheckBox *m_placeGeburt = nullptr;
    QCheckBox *m_placeTaufe = nullptr;
    QCheckBox *m_placeTod = nullptr;
    QCheckBox *m_placeBestattung = nullptr;
    QCheckBox *m_placeBuergerort = nullptr;
    QPushButton *m_generate = nullptr;
    int m_startPerson = 0;
    bool m_running = false;
};
