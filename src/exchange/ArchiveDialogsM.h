#pragma once
// src/exchange: the two windows of the Kinlore archive. They collect the
// choices, run backupDatabase() / restoreDatabase() as a job and show the
// outcome; the main window closes the database before and opens it after.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Datenbank-Archiv erstellen".
class TDBExporto : public QDialog
{
    Q_OBJECT
public:
    // `configFile` and `title`: the database that was open (may be empty).
    TDBExporto(const QString &configFile, const QString &title, QWidget *parent = nullptr);

    // After a successful run with "Datenbank nach Schreiben wieder öffnen":
    // the database to open again; empty otherwise.
    QString databaseToOpen() const { return m_reopen; }

public slots:
    void ExportBtnClick();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void updateButtons();
    void chooseDatabase();
    void chooseArchive();

    QLineEdit *m_database = nullptr;
    QLineEdit *m_filename = nullptr;
    QCheckBox *m_data = nullptr;
    QCheckBox *m_media = nullptr;
    QCheckBox *m_openDb = nullptr;
    QPushButton *m_export = nullptr;
    QProgressBar *m_progress = nullptr;
    bool m_running = false;
    QString m_reopen;
};

// "Datenbank-Archiv lesen".
class TDBImporto : public QDialog
{
    Q_OBJECT
public:
    explicit TDBImporto(QWidget *parent = nullptr);

    // After a successful run with "Datenbank nach Einlesen gleich öffnen":
    // the restored database's configuration file; empty otherwise.
    QString databaseToOpen() const { return m_open; }

public slots:
    void ImportBtnClick();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void updateButtons();
    void chooseArchive();
    void chooseDirectory(QLineEdit *edit, const QString &title, const QString &start);

    QLineEdit *m_filename = nullptr;
    QCheckBox *m_data = nullptr;
    QLineEdit *m_dataDir = nullptr;
    QCheckBox *m_media = nullptr;
    QLineEdit *m_mediaDir = nullptr;
    QCheckBox *m_openDb = nullptr;
    QCheckBox *m_adjustConfig = nullptr;
    QPushButton *m_import = nullptr;
    QProgressBar *m_progress = nullptr;
    bool m_running = false;
    QString m_open;
};

// The folder the archive dialogs start in: the last one used, else the
// user's documents.
QString lastArchiveFolder();
void rememberArchiveFolder(const QString &folder);
