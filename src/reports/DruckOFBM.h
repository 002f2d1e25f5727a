#pragma once
#include "reports/DruckOrtsfamilienbuch.h"

#include <QWidget>

#include <functional>
#include <optional>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class TPreview2;

// "Ortsfamilienbuch drucken" (MDI child): the search form on the left, the
// found entries in book order in the middle, the print buttons on the
// right. "Personen suchen" runs the search as a job; the book prints the
// entries the list holds, so "Aussch&liessen" renumbers it.
class TDruckOFBWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TDruckOFBWindow(QWidget *parent = nullptr);
    ~TDruckOFBWindow() override;

    QList<int> entryIds() const;
    QStringList entryTexts() const;
    bool running() const { return m_running; }

    // Seams for tests; by default the save dialog, a modal preview, and the
    // preview's print command.
    std::function<QString(const QString &proposedName)> askTextFile;
    std::function<void(TPreview2 &)> showPreview;
    std::function<void(TPreview2 &)> printPreview;

public slots:
    void SuchenBtnClick();
    void VorschauBtnClick();
    void DruckenBtnClick();
    void DateiBtnClick();
    void AusschliessenBtnClick();
    void RButton1Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The search the form describes; nullopt (after an error box) when a
    // date field holds no date.
    std::optional<TOFBSearch> searchFromForm();
    bool compose(const std::function<bool(TDruckListe &)> &work);
    void updateButtons();
    QWidget *searchPanel();

    TDruckOFB m_report;
    bool m_running = false;
    QComboBox *m_name = nullptr;
    QComboBox *m_ort = nullptr;
    QComboBox *m_buergerort = nullptr;
    QButtonGroup *m_vergleichName = nullptr;
    QButtonGroup *m_vergleichOrt = nullptr;
    QButtonGroup *m_vergleichBuergerort = nullptr;
    QLineEdit *m_geburtStart = nullptr;
    QLineEdit *m_geburtEnd = nullptr;
    QButtonGroup *m_sort = nullptr;
    QButtonGroup *m_vornameNachname = nullptr;
    QPushButton *m_suchenBtn = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_vorschauBtn = nullptr;
    QPushButton *m_druckenBtn = nullptr;
    QPushButton *m_dateiBtn = nullptr;
    QPushButton *m_ausschliessenBtn = nullptr;
    QPushButton *m_rButton1 = nullptr;
    QPushButton *m_abbrechenBtn = nullptr;
    QSpinBox *m_fromPage = nullptr;
    QSpinBox *m_toPage = nullptr;
};
