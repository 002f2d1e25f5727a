#pragma once
#include <QWidget>

class QPlainTextEdit;

// "Protokoll der Datenänderungen": the change log "dbLog.txt" of the open
// database in a read-only text without word wrap, a child window of the
// main window.
class TChangeLogView : public QWidget
{
    Q_OBJECT
public:
    explicit TChangeLogView(QWidget *parent = nullptr);
    // Loads the file; false (after an error box) when the change log could
    // not be opened again.
    bool load();
    // "Protokoll löschen": empties the file and shows it.
    void clearLog();
    QPlainTextEdit *text() const { return m_text; }

private:
    QPlainTextEdit *m_text = nullptr;
};
