#pragma once
#include "store/HelpLists.h"

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

// The editor of one help list: the file in a text area without word wrap.
// "&Speichern" writes it back and closes; "&Abbrechen" closes without
// saving. The window frees itself when closed.
class THelpListEditor : public QWidget
{
    Q_OBJECT
public:
    // Reads `file`; raises EHelpListFile when it is missing or unreadable.
    THelpListEditor(const QString &title, const QString &file, QWidget *parent = nullptr);

    QPlainTextEdit *textArea() const { return m_text; }
    QPushButton *button(const QString &caption) const;

    void save();
    void clearAll();
    void generateFromDatabase();
    // Replaces the text by a supplied list of the program directory.
    void loadSupplied(const QString &path);

private:
    QString m_file;
    THelpList m_kind = THelpList::Namen;
    QPlainTextEdit *m_text;
    QPushButton *m_save;
};

// Opens the editor as a child window of the view manager's area (on its own
// without one). Raises EHelpListFile when the file cannot be read.
THelpListEditor *openHelpListEditor(const QString &title, const QString &file);
