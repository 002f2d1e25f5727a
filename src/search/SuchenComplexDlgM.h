#pragma once
#include "search/ExtendedSearch.h"
#include "search/SuchenDlgM.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TIniFile;
class TRDatum;

// The lines of the extended search: seven text cells and a person per line.
class TExtendedSearchModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setLines(std::vector<TExtendedSearchLine> lines);
    void setHeaders(const QStringList &headers);
    void clear() { setLines({}); }
    int personIdAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<TExtendedSearchLine> m_lines;
    QStringList m_headers;
};

// The result grid: whole lines are selected (singly with Ctrl, as a range
// with Shift, all with Ctrl+A) and dragged with either mouse button; a
// right click without moving opens the pop-up menu.
class TPersonGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TPersonGrid(QWidget *parent = nullptr);
    // The persons a drag hands over: supplied by the window.
    std::function<QMimeData *()> dragData;

signals:
    void menuRequested(const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    QPoint m_rightPress;
    bool m_rightArmed = false;
};

// "Person suchen (Erweiterte Suche)": two text conditions, four date
// ranges and the sex, listed in a grid of seven chosen columns. One
// long-lived window, shown and hidden by the main window.
//
// Every command of the pop-up menu acts on exactly the highlighted lines,
// top to bottom. The search runs as a job of the job runner; while it runs
// the window does not close and "S&uchen" is disabled.
class TSuchenComplexDlg : public TSuchenDlg
{
    Q_OBJECT
public:
    explicit TSuchenComplexDlg(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Tool);
    ~TSuchenComplexDlg() override;

    void SuchenBtnClick();
    void ReadFromInifile(const TIniFile &file, const QString &section);
    void WriteToInifile(TIniFile &file, const QString &section) const;
    // Empties the grid (closing the database).
    void clearList();

    // The controls as settings, and back.
    TExtendedSearchSettings settings() const;
    void setSettings(const TExtendedSearchSettings &settings);

    // TPersonListWindow
    int currentPersonId() const override;
    QList<int> markedPersonIds() const override;
    void selectAllLines() override;
    // Asks once and deletes the persons of the highlighted lines with all
    // their relations, in one engine batch. The grid stays as it is.
    void deleteMarkedPersons() override;

    QLineEdit *Suchtext1 = nullptr;
    QLineEdit *Suchtext2 = nullptr;
    QComboBox *SuchAttr1 = nullptr;
    QComboBox *SuchAttr2 = nullptr;
    TRDatum *GeburtStart = nullptr;
    TRDatum *GeburtEnd = nullptr;
    TRDatum *TodStart = nullptr;
    TRDatum *TodEnd = nullptr;
    TRDatum *TaufeStart = nullptr;
    TRDatum *TaufeEnd = nullptr;
    TRDatum *BestattStart = nullptr;
    TRDatum *BestattEnd = nullptr;
    QPushButton *dtoTaufe = nullptr;
    QPushButton *dtoBestatt = nullptr;
    QCheckBox *male = nullptr;
    QCheckBox *female = nullptr;
    QCheckBox *useMaxRecs = nullptr;
    QPushButton *Loeschen = nullptr;
    QComboBox *Sort1 = nullptr;
    QComboBox *Sort2 = nullptr;
    std::array<QComboBox *, kGridColumns> Anz{};
    TPersonGrid *PersonListBox = nullptr;
    TExtendedSearchModel *model = nullptr;
    QPushButton *SuchenBtn = nullptr;
    QPushButton *AnzeigenBtn = nullptr;
    QPushButton *Schliessen = nullptr;

protected:
    QString deleteQuestion(int count) const override;
    void menuAboutToShow() override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *createConditions();
    QWidget *createDates();
    QWidget *createChoices();
    void applyHeaders(const TExtendedSearchSettings &settings);
    QMimeData *createDragData() const;

    bool m_searching = false;
};
