#pragma once
#include "shell/PersonMime.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;
class TDruckSuchListe;
class TPreview2;

// The fixed texts of one search dialog.
struct TDruckSucheTexts
{
    QString caption;        // "Spitzenahnenliste drucken"
    QString searchButton;   // "&Spitzenahnen suchen"
    QString listLabel;      // "Gefundene Spitzenahnen:"
    bool acceptsDrops = true;
};

// The window of a register or special list (MDI child): the list's own
// search controls, the search button that fills the list from the database
// (TDruckSuchListe::search through the job runner), and the buttons of every
// report window (preview, print, text file; the address list also writes a
// CSV file).
//
// The list widget shows report().entries line for line; taking lines out
// ("Aussch&liessen") takes them out of the report. While a job runs the
// controls are disabled, and a close request first stops the job.
class TDruckSucheWindow : public QWidget
{
    Q_OBJECT
public:
    TDruckSucheWindow(std::unique_ptr<TDruckSuchListe> report, const TDruckSucheTexts &texts,
                      QWidget *parent = nullptr);
    ~TDruckSucheWindow() override;

    TDruckSuchListe &report() { return *m_report; }
    // A drop: a view gives its person, a list window its marked persons.
    void addPersons(const TPersonDragData &data);
    bool running() const { return m_running; }

    // Seams for tests; by default file dialogs, a modal preview and the
    // preview's print command.
    std::function<QString(const QString &proposedName)> askTextFile;
    std::function<QString(const QString &proposedName)> askCsvFile;
    std::function<void(TPreview2 &)> showPreview;
    std::function<void(TPreview2 &)> printPreview;

signals:
    void viewRequested(int id, int kind);

public slots:
    void SuchenBtnClick();
    void VorschauBtnClick();
    void DruckenBtnClick();
    void DateiBtnClick();
    void CsvBtnClick();
    void AusschliessenBtnClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildSearchControls(QVBoxLayout *layout);
    // Controls -> the report's search fields; settings from the configuration.
    void takeControls();
    bool runJob(const std::function<bool()> &work);
    bool compose(const std::function<bool(TDruckSuchListe &)> &work);
    void showEntries();
    void updateButtons();

    std::unique_ptr<TDruckSuchListe> m_report;
    TDruckSucheTexts m_texts;
    bool m_running = false;
    QListWidget *m_list = nullptr;
    QPushButton *m_suchenBtn = nullptr;
    QPushButton *m_vorschauBtn = nullptr;
    QPushButton *m_druckenBtn = nullptr;
    QPushButton *m_dateiBtn = nullptr;
    QPushButton *m_csvBtn = nullptr;
    QPushButton *m_ausschliessenBtn = nullptr;
    QPushButton *m_rButton1 = nullptr;
    QSpinBox *m_fromPage = nullptr;
    QSpinBox *m_toPage = nullptr;
    QWidget *m_controls = nullptr;
    // Registers
    QComboBox *m_suchtext = nullptr;
    QList<QRadioButton *> m_vergleichen;
    // Place and name lists
    QList<QCheckBox *> m_fields;
    QRadioButton *m_byFrequency = nullptr;
    // Calendar
    QSpinBox *m_jahr = nullptr;
    QSpinBox *m_nachJahr = nullptr;
    QSpinBox *m_vorJahr = nullptr;
};

// The nine search dialogs, as the report commands open them.
enum class TSuchListeKind { Spitzenahnen, Adressliste, Geburten, Sterbe, Ehe, Orte, Namen, Fotoalbum, Kalender };
std::unique_ptr<TDruckSuchListe> makeSuchListe(TSuchListeKind kind);
TDruckSucheTexts suchListeTexts(TSuchListeKind kind);
