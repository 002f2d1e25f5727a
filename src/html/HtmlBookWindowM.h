#pragma once
#include "html/HtmlGenerator.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The common part of the windows of "Vorfahrenlisten erzeugen ..." and
// "Ortsfamilienbuch erzeugen ...": the documents a generator offers, the
// persons (all or the selected ones), the output directory and extension,
// the style, and the button that runs the generator through the job runner;
// afterwards showSite gets the start page. A subclass adds its own options
// to optionsLayout() and makes the generator.
class THtmlBookWindow : public QWidget
{
    Q_OBJECT
public:
    // The options of the next run, as the controls say.
    THtmlOptions options() const;
    void generate();
    std::function<void(const QString &indexFile)> showSite;

protected:
    THtmlBookWindow(const QString &objectName, const QString &title, const QString &personsCaption,
                    const std::vector<THtmlDocument> &documents, int cssStyle, QWidget *parent);
    QFormLayout *optionsLayout() const { return m_ownOptions; }
    virtual std::unique_ptr<THtmlGenerator> makeGenerator(const THtmlOptions &options) = 0;
    virtual QString jobCaption() const = 0;
    void closeEvent(QCloseEvent *event) override;

    QRadioButton *m_exportAll = nullptr;
    QRadioButton *m_exportSelected = nullptr;
    QCheckBox *m_compact = nullptr;

private:
    void chooseDirectory();

    std::vector<std::pair<THtmlDocument, QCheckBox *>> m_documents;
    QLineEdit *m_webDir = nullptr;
    QLineEdit *m_extension = nullptr;
    QComboBox *m_cssStyle = nullptr;
    QFormLayout *m_ownOptions = nullptr;
    QPushButton *m_generate = nullptr;
    bool m_running = false;
};
