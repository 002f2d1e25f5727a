#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;
class QStackedWidget;

// "Neue Datenbank erstellen": three pages asking for the name, the database
// directory and the media directory; "&Fertig >>" creates the database and
// opens it. The dialog stays open on its last page when the creation did not
// happen, so the user can change the directories or cancel.
class TNewDatabaseDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TNewDatabaseDlg(QWidget *parent = nullptr);

    int currentPage() const;
    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *databaseDirEdit() const { return m_databaseDir; }
    QLineEdit *mediaDirEdit() const { return m_mediaDir; }
    void next();
    void back();
    // "&Fertig >>"
    void finish();

private:
    QWidget *namePage();
    QWidget *directoryPage(const QString &text, QLineEdit *&edit, const QString &nextText);
    void browse(QLineEdit *edit);

    QStackedWidget *m_pages = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_databaseDir = nullptr;
    QLineEdit *m_mediaDir = nullptr;
};
