/*
 * THelpWindow shows the help pages, compiled in as Qt resources under :/help, in a QTextBrowser.
 * The back and forward buttons follow the browser's history through its availability signals.
 * showPage is the one entry point for opening a page by file name.
 */
#include "shell/HelpWindowM.h"
#include "shell/HelpContext.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

THelpWindow::THelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(u"HelpWindow"_s);
    setWindowTitle(u"Kinlore-Hilfe"_s);
    m_browser = new QTextBrowser(this);
    // The search path lets page references inside the help resolve within the resources; external
    // links go to the system's browser.
    m_browser->setSearchPaths({u":/help"_s});
    m_browser->setOpenExternalLinks(true);

    auto *back = new QPushButton(u"<< &Zurück"_s, this);
    auto *forward = new QPushButton(u"&Vorwärts >>"_s, this);
    auto *contents = new QPushButton(u"&Übersicht"_s, this);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(contents, &QPushButton::clicked, this, [this] { showPage(helpStartPage()); });
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    // Both start disabled because the history is empty; the browser's signals switch them
    // afterwards.
    back->setEnabled(false);
    forward->setEnabled(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addWidget(contents);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);
    resize(640, 560);
}

void THelpWindow::showPage(const QString &page)
{
    // For example, "index.html" becomes qrc:/help/index.html.
    m_browser->setSource(QUrl(u"qrc:/help/"_s + page));
}
