#pragma once
#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class QStackedWidget;

// "Neue Datenbank erstellen": three pages asking for the name, the database
// directory and the media directory; "&Fertig >>" creates the database and
// opens it, then the dialog closes (accepted). The dialog stays open on its
// last page when the creation did not happen, so the user can change the
// directories or cancel. The database open before stays open until the new
// one is about to be opened; the tip of the day is the caller's business,
// after the dialog has closed.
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
    // Closes the database open until now; false when it stays open (the new
    // database is then created but not opened). Runs only from finish(),
    // once the new database exists; without one nothing is closed.
    void setCloseCurrentDatabase(std::function<bool()> close) { m_closeCurrent = std::move(close); }

private:
    QWidget *namePage();
    QWidget *directoryPage(const QString &text, QLineEdit *&edit, const QString &nextText);
    void browse(QLineEdit *edit);

    QStackedWidget *m_pages = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_databaseDir = nullptr;
    QLineEdit *m_mediaDir = nullptr;
    std::function<bool()> m_closeCurrent;
};
