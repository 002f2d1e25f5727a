#pragma once
#include <QWidget>

class QTextBrowser;

// The help viewer: the HTML pages of the help directory in a text browser
// with back, forward and contents. One window serves every help request;
// it closes with the program.
class THelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit THelpWindow(QWidget *parent = nullptr);
    // Shows `page` ("index.html", …) of the help directory.
    void showPage(const QString &page);
    QTextBrowser *browser() const { return m_browser; }

private:
    QTextBrowser *m_browser = nullptr;
};
