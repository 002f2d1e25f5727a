#pragma once
#include <QUrl>
#include <QWidget>

#include <functional>

class QTextBrowser;

// "Anzeige HTML-Datei": shows the pages of a generated site in a
// QTextBrowser, with "Im &Browser öffnen" for the system's web browser.
//
// QTextBrowser runs no script, so links are handled here: the back link
// "javascript:history.back()" steps back, pages of the site open in the
// window, web addresses, mail and media files go to the system. A page over
// kLargePageBytes goes to the system browser directly: laying out a list of
// 150 MB would hold the window for minutes.
class THtmlViewer : public QWidget
{
    Q_OBJECT
public:
    static constexpr qint64 kLargePageBytes = 5 * 1024 * 1024;

    explicit THtmlViewer(QWidget *parent = nullptr);
    // Shows `file`. False when the file went to the system browser instead
    // (too large) or does not exist (a box says so); the caller then does
    // not show the window.
    bool showFile(const QString &file);
    QTextBrowser *browser() const { return m_browser; }
    // Opens a URL in the system (QDesktopServices); tests replace it.
    static std::function<bool(const QUrl &)> &openExternally();

private:
    void followLink(const QUrl &link);
    void printPage();
    void previewPage();

    QTextBrowser *m_browser = nullptr;
};
