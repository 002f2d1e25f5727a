#pragma once
#include "base/RecordList.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QScrollArea;
class QWidget;
class TDiverses;
class TPersonDetail;
class TRLabel;
class TREdit;

// One row of the facts page: a label with the fact title at (7, row × 45 + 3)
// and an edit field with the fact text at (5, row × 45 + 19) in the page's
// scroll box. The row refers to the stored fact it shows (not owned).
// Freeing the row takes its label and edit field off the page.
class TDiverseComp
{
public:
    TDiverseComp(QWidget *box, int row, const QString &title, int editWidth);
    ~TDiverseComp();
    TDiverseComp(const TDiverseComp &) = delete;
    TDiverseComp &operator=(const TDiverseComp &) = delete;

    int row() const { return m_row; }
    TRLabel *label() const { return m_label; }
    TREdit *edit() const { return m_edit; }

    TDiverses *record = nullptr;   // the stored fact shown, or none
    int Tag = 0;                   // the edit field's mark: 1 once the user changed the text

private:
    int m_row;
    QPointer<TRLabel> m_label;
    QPointer<TREdit> m_edit;
};

// The rows of the facts page, an owning, index-addressed list (Insert,
// AtInsert, at, atPut, takeAt, clear discard rows and their controls).
//
// The person window creates it over the page's scroll area, calls load()
// when the page is first shown, connects changed() to its AnyDataChanged,
// and calls save() in its save when the facts were loaded. It discards the
// rows (clear() or freeing the list) when another person is shown.
class TDiverseCompList : public QObject, public TRecordList<TDiverseComp>
{
    Q_OBJECT
public:
    // The rows go into area's widget (one is created when the area has
    // none); `editWidth` is the width of the page's template edit field.
    TDiverseCompList(QScrollArea *area, int editWidth, QObject *parent = nullptr);
    ~TDiverseCompList() override;

    // Discards the rows, then makes one row per configured title (empty,
    // no record) and one more for each fact of the person whose title found
    // no row (planFactRows); rows with a record show its Text. The edit
    // fields are read-only in read-only mode. Emits nothing.
    void load(const QStringList &titles, TPersonDetail &person, bool readOnly);
    // Stores the rows from the last to the first (storeFactRow): new texts
    // are inserted, changed ones updated, cleared rows delete their fact
    // and are discarded. Texts are stored as typed, blanks included.
    void save(TPersonDetail &person);
    void setReadOnly(bool readOnly);
    bool readOnly() const { return m_readOnly; }

    QWidget *box() const;

signals:
    // The user changed a fact text (outside loading and read-only mode);
    // that row's Tag is now 1.
    void changed();

private:
    TDiverseComp *addRow(const QString &title, TDiverses *record);
    void DiversesChange(TDiverseComp *comp);
    void fitBox();

    QPointer<QScrollArea> m_area;
    int m_editWidth;
    bool m_readOnly = false;
    bool m_loading = false;
};
