#pragma once
#include "html/HtmlBookWindowM.h"

class QLineEdit;

// "Erstellung HTML-Ortsfamilienbuch": the window of "Ortsfamilienbuch
// erzeugen ...". Compact person entries are off by default.
class THtmlOFB : public THtmlBookWindow
{
    Q_OBJECT
public:
    explicit THtmlOFB(QWidget *parent = nullptr);
    QString placeFilter() const;

protected:
    std::unique_ptr<THtmlGenerator> makeGenerator(const THtmlOptions &options) override;
    QString jobCaption() const override;

private:
    QLineEdit *m_ortsfilter = nullptr;
};
