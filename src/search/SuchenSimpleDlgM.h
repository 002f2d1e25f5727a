#pragma once
#include "search/SuchenDlgM.h"

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;
class TIniFile;
class TQuickSearch;
struct TQuickSearchHit;

// "Person suchen (Schnelle Suche)": finds persons by the beginning of one
// indexed field or by keyword and lists them. One long-lived window, shown
// and hidden by the main window; closing it only hides it.
//
// The search reads its rows in chunks: the first lines appear at once, the
// rest follow from the event loop, so typing goes on while a long list
// fills. A new search (or clearList) drops the running one.
class TSuchenSimpleDlg : public TSuchenDlg
{
    Q_OBJECT
public:
    explicit TSuchenSimpleDlg(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Tool);
    ~TSuchenSimpleDlg() override;

    // Runs the search of the controls.
    void SuchenBtnClick();
    // Text or field changed: searches when a database is open, autoSearch is
    // checked and the text is not empty.
    void SuchtextChange();
    void ReadFromInifile(const TIniFile &file, const QString &section);
    void WriteToInifile(TIniFile &file, const QString &section) const;
    // Stops a running search and empties the list (closing a database).
    void clearList();

    bool searching() const;
    // Reads the rest of a running search at once.
    void finishSearch();

    QLineEdit *Suchtext = nullptr;
    QComboBox *SuchAttr = nullptr;
    QCheckBox *useMaxRecs = nullptr;
    QCheckBox *autoSearch = nullptr;
    TPersonListBox *PersonListBox = nullptr;
    QPushButton *AnzeigenBtn = nullptr;
    QPushButton *SuchenBtn = nullptr;
    QPushButton *Schliessen = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void menuAboutToShow() override;
    void changeEvent(QEvent *event) override;

private:
    void continueSearch();
    void append(const std::vector<TQuickSearchHit> &hits);
    void endSearch();
    void stopSearch();

    // The database the running search reads; the search ends when another
    // one (or none) is open by the time its next chunk is due.
    bool databaseChanged() const;

    std::unique_ptr<TQuickSearch> m_search;
    quint64 m_searchSerial = 0;   // openSerial() of that database
    QTimer *m_chunkTimer = nullptr;
    bool m_reading = false;   // settings are being read: no automatic search
};
