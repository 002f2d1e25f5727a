#pragma once
#include <QDialog>

#include <functional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TPersonSelectionView;

// The "GEDCOM-Datei Export" dialog: collects the options, runs TGedExporter
// on the open database and shows its messages. One export per opening.
class TGedExport : public QDialog
{
    Q_OBJECT
public:
    // `fileName` is the target chosen before; `selection` answers
    // IsPersonSelected for "Nur ausgewählte" (nullptr while there is none).
    TGedExport(const QString &fileName, const TPersonSelectionView *selection, QWidget *parent = nullptr);

    // Asks for the target ("GEDCOM-Datei beschreiben", with the overwrite
    // prompt) and returns a new export window for it, or nullptr when the
    // user cancelled.
    static TGedExport *askAndCreate(QWidget *parent, const TPersonSelectionView *selection = nullptr);

    // Shows the person-selection window; set by the selection when it exists.
    static std::function<void()> &showPersonSelection();

    // ---- the answers to the record writers, as the controls stand
    bool userTagsAsFields() const;
    bool declareAnsel() const;
    bool declareUtf8() const;

public slots:
    void StartBtnClick();
    void selectPersonBtnClick();

protected:
    // While the export runs, closing (also by Esc) asks it to stop and
    // closes after it.
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void addMessage(const QString &text);
    void showStatus(const QString &text);

    const TPersonSelectionView *m_selection;
    QLineEdit *m_filename = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QRadioButton *m_exportAll = nullptr;
    QRadioButton *m_exportSelected = nullptr;
    QLineEdit *m_name = nullptr;
    QPlainTextEdit *m_adresse = nullptr;
    QLineEdit *m_telefon = nullptr;
    QPlainTextEdit *m_kommentar = nullptr;
    QButtonGroup *m_userDefTags = nullptr;
    QButtonGroup *m_zeichensatz = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_cancel = nullptr;   // "&Abbrechen", enabled while the export runs
    bool m_running = false;            // this window's export is the running job
    QProgressBar *m_progress = nullptr;
    QLabel *m_entry = nullptr;
};

// The command "&Datei schreiben..." of the main window: asks for the target
// ("GEDCOM-Datei beschreiben", with the overwrite prompt) and opens the
// export dialog for it, inside the main window's MDI area when `parent` has
// one. Does nothing when no database is open or the user cancels.
void runGedcomExportDialog(QWidget *parent, const TPersonSelectionView *selection = nullptr);
