#pragma once
#include "shell/DruckOptions.h"
#include "shell/PersonMime.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QListWidget;
class QPushButton;
class QSpinBox;
class TDruckListe;
class TPagePrinter;
class TPreview2;

// The window of a printed person list (MDI child): the persons the report is
// about, dropped in from search windows and person views, and the buttons
// that compose the report (TDruckListe, which the window owns) for the
// preview, the printer or a text file.
//
// The list holds only Id and text per person; the report reads each person
// when it prints it. While a report is composed the window's controls are
// disabled, and a close request first stops the job.
class TDruckListeWindow : public QWidget
{
    Q_OBJECT
public:
    TDruckListeWindow(std::unique_ptr<TDruckListe> report, TDruckListKind kind, const QString &caption,
                      QWidget *parent = nullptr);
    ~TDruckListeWindow() override;

    // Adds person `id` at the end; false when there is no such person.
    bool addPerson(int id);
    // A drop: a view gives its person, a list window its marked persons.
    void addPersons(const TPersonDragData &data);
    QList<int> personIds() const;
    bool running() const { return m_running; }

    // Seams for tests; by default the save dialog, a modal preview, and the
    // preview's print command.
    std::function<QString(const QString &proposedName)> askTextFile;
    std::function<void(TPreview2 &)> showPreview;
    std::function<void(TPreview2 &)> printPreview;

signals:
    // A view of `kind` (ViewKind) for person `id` should open.
    void viewRequested(int id, int kind);

public slots:
    void VorschauBtnClick();
    void DruckenBtnClick();
    void DateiBtnClick();
    void AusschliessenBtnClick();
    void RButton1Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Composes the report through the job runner; false when it failed or
    // was stopped (the runner showed why).
    bool compose(const std::function<bool(TDruckListe &)> &work);
    void updateButtons();
    void openSelected(int kind);

    std::unique_ptr<TDruckListe> m_report;
    TDruckListKind m_kind;
    bool m_running = false;
    QListWidget *m_personList = nullptr;
    QPushButton *m_vorschauBtn = nullptr;
    QPushButton *m_druckenBtn = nullptr;
    QPushButton *m_dateiBtn = nullptr;
    QPushButton *m_ausschliessenBtn = nullptr;
    QPushButton *m_rButton1 = nullptr;
    QPushButton *m_abbrechenBtn = nullptr;
    QSpinBox *m_fromPage = nullptr;
    QSpinBox *m_toPage = nullptr;
    QList<QAction *> m_popup;
};
