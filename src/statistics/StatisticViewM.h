#pragma once
#include "statistics/ChartData.h"
#include "statistics/Statistics.h"

#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <memory>

class QListWidget;
class QPushButton;
class QRadioButton;
class TChartView;
class TPreview2;

// The field "Startperson": read-only, takes a person dropped from a list or
// a view and shows its identText.
class TStartPersonEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TStartPersonEdit(QWidget *parent = nullptr);
    std::function<void(int id)> dropped;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

// "Statistik": one of six evaluations over the whole database or the
// ancestors or descendants of a start person, births in a range, shown as a
// chart (women red, men blue, all green). Averages or counts for the two
// evaluations that have both; printing through the print preview.
//
// The window computes on a snapshot of the database read at each
// "&Berechnen" and holds the last evaluation until the next.
class TStatisticView : public QWidget
{
    Q_OBJECT
public:
    explicit TStatisticView(QWidget *parent = nullptr);
    ~TStatisticView() override;

    // The start person (as a drop does); 0 clears it.
    void setStartPerson(int id);
    int startPerson() const { return m_startId; }
    // The request the controls give; nullopt after an error box for a
    // birth date that is no date.
    std::optional<TStatisticRequest> request() const;

    void ShowButton1Click();
    void AnzahlBtnClick();
    void PrintBtnClick();
    // The chart data last shown.
    const TChartData &chartData() const { return m_data; }

    QListWidget *statList = nullptr;
    QRadioButton *GesamteDBChbx = nullptr;
    QRadioButton *VorfahrenChbx = nullptr;
    QRadioButton *NachkommenChbx = nullptr;
    TStartPersonEdit *selPerson = nullptr;
    QLineEdit *GebNach = nullptr;
    QLineEdit *GebVor = nullptr;
    QPushButton *ShowButton1 = nullptr;
    QPushButton *AnzahlBtn = nullptr;
    QPushButton *PrintBtn = nullptr;
    TChartView *stat = nullptr;
    // Shows the composed preview; tests replace it.
    std::function<void(TPreview2 &)> showPreview;

private:
    void redraw();
    void updateAnzahlBtn();

    int m_startId = 0;
    TStatisticRequest m_shown;   // the request of the evaluation shown
    std::unique_ptr<TStatisticType> m_evaluation;
    TChartData m_data;
};
