/*
 * Shows local HTML pages in a QTextBrowser and hands everything the widget should not show to the
 * system through the replaceable openExternally function. The constructor turns off automatic link
 * following, so every click reaches followLink. followLink then either steps back, shows the page
 * in the widget, or passes the URL on. showFile is the entry point for the first page and applies
 * the same size limit as links do. Printing and preview both render whatever document the browser
 * currently holds.
 */
#include "html/HtmlViewerM.h"

#include "base/UserInterface.h"
#include "shell/ChildWindowM.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

bool isPageFile(const QString &file)
{
    // The suffix is compared in lower case, so "Index.HTM" counts as a page, while a name without
    // a dot has an empty suffix and does not.
    const QString suffix = QFileInfo(file).suffix().toLower();
    return suffix == u"html" || suffix == u"htm";
}

} // namespace

std::function<bool(const QUrl &)> &THtmlViewer::openExternally()
{
    // A function-local static, created on the first call: assigning to the returned reference
    // replaces the opener for every viewer until it is assigned again.
    static std::function<bool(const QUrl &)> open = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return open;
}

THtmlViewer::THtmlViewer(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"THtmlViewer"_s);
    setWindowTitle(u"Anzeige HTML-Datei"_s);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(u"Browser"_s);
    // Without this, QTextBrowser would follow links itself and skip the scheme and size checks in
    // followLink.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &THtmlViewer::followLink);

    auto *buttons = new QHBoxLayout;
    // Each button is parented to the viewer and connected with the viewer as context, so the
    // connection ends when the viewer does.
    auto addButton = [&](const QString &name, const QString &caption, auto slot) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
        return button;
    };
    addButton(u"externalBtn"_s, u"Im &Browser öffnen"_s,
              [this] { openExternally()(m_browser->source()); });
    addButton(u"printBtn"_s, u"&Drucken ..."_s, [this] { printPage(); });
    addButton(u"previewBtn"_s, u"&Druckvorschau ..."_s, [this] { previewPage(); });
    buttons->addStretch();
    addButton(u"closeBtn"_s, u"&Schliessen"_s, [this] {
        // Only when closeChildWindow returns false does the widget close itself.
        if (!closeChildWindow(this))
            close();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    layout->addLayout(buttons);
    resize(820, 640);
}

bool THtmlViewer::showFile(const QString &file)
{
    const QFileInfo info(file);
    // isFile is false both for a missing path and for a directory.
    if (!info.isFile()) {
        userInterface().errorBox(u"Die Datei %1 gibt es nicht."_s.arg(file));
        return false;
    }
    // An absolute file URL lets relative links on the page resolve against the page's folder.
    const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    // For example, a 6 MB file is over the 5 MB limit, so it goes to the system browser and the
    // caller gets false.
    if (info.size() > kLargePageBytes) {
        openExternally()(url);
        return false;
    }
    m_browser->setSource(url);
    return true;
}

void THtmlViewer::followLink(const QUrl &link)
{
    // Every javascript link ends here. Only one containing history.back moves the browser; any
    // other is ignored.
    if (link.scheme() == u"javascript") {
        if (link.toString().contains(u"history.back"_s))
            m_browser->backward();
        return;
    }
    const QUrl url = m_browser->source().resolved(link);
    if (!url.isLocalFile()) {
        openExternally()(url);
        return;
    }
    const QFileInfo info(url.toLocalFile());
    // Local files that are not pages, such as pictures, go to the system, and so do pages over the
    // limit.
    if (!isPageFile(info.fileName()) || info.size() > kLargePageBytes) {
        openExternally()(url);
        return;
    }
    m_browser->setSource(url);
}

void THtmlViewer::printPage()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    // The dialog edits the stack printer; the page is printed only when the user accepts.
    if (dialog.exec() == QDialog::Accepted)
        m_browser->print(&printer);
}

void THtmlViewer::previewPage()
{
    QPrintPreviewDialog dialog(this);
    // The preview emits paintRequested whenever it needs pages, and each time the whole document
    // is printed onto the printer it supplies.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *printer) { m_browser->print(printer); });
    dialog.exec();
}
