/*
 * Builds, edits and stores the rows of the facts page. Each TDiverseComp places a label and an
 * edit field at a height given by its row index inside the scroll box. TDiverseCompList owns the
 * rows: load() builds them from planFactRows and sets their texts, textChanged marks a row by
 * setting Tag, and save() hands each row to storeFactRow. fitBox() then sizes the box so the area
 * can scroll over all rows.
 */
#include "person/DiverseCompM.h"

#include "controls/DakoComp.h"
#include "person/DiverseRows.h"
#include "store/Person.h"

#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace {

// Row 2, for example, puts its label at y = 93 and its edit field at y = 109.
constexpr int kRowHeight = 45;

} // namespace

TDiverseComp::TDiverseComp(QWidget *box, int row, const QString &title, int editWidth)
    : m_row(row)
{
    m_label = new TRLabel(title, box);
    m_label->move(7, row * kRowHeight + 3);
    m_label->show();
    m_edit = new TREdit(box);
    m_edit->move(5, row * kRowHeight + 19);
    m_edit->resize(editWidth, m_edit->sizeHint().height());
    m_edit->show();
}

// The QPointers are null when the box already deleted its children, and deleting null does
// nothing.
TDiverseComp::~TDiverseComp()
{
    delete m_label;
    delete m_edit;
}

TDiverseCompList::TDiverseCompList(QScrollArea *area, int editWidth, QObject *parent)
    : QObject(parent), m_area(area), m_editWidth(editWidth)
{
    Q_ASSERT(area);
    if (!area->widget()) {
        area->setWidget(new QWidget);
        // Not resizable, so the box keeps the size fitBox gives it and the area scrolls.
        area->setWidgetResizable(false);
    }
}

TDiverseCompList::~TDiverseCompList()
{
    clear();   // before the QObject goes, while the controls' box still stands
}

QWidget *TDiverseCompList::box() const
{
    return m_area ? m_area->widget() : nullptr;
}

void TDiverseCompList::load(const QStringList &titles, TPersonDetail &person, bool readOnly)
{
    // Set before setText, so the textChanged signals fired while loading do not mark rows as
    // changed.
    m_loading = true;
    clear();
    m_readOnly = readOnly;
    for (const TFactRowPlan &plan : planFactRows(titles, person.diverses())) {
        TDiverseComp *comp = addRow(plan.title, plan.record);
        if (plan.record)
            comp->edit()->setText(plan.record->Text);
        comp->edit()->setReadOnly(readOnly);
    }
    fitBox();
    m_loading = false;
}

TDiverseComp *TDiverseCompList::addRow(const QString &title, TDiverses *record)
{
    // count() before Insert is the new row's index, so rows stack in insertion order.
    auto *comp = new TDiverseComp(box(), count(), title, m_editWidth);
    comp->record = record;
    Insert(comp);
    // The connection ends when the edit field is destroyed, so the captured row is never reached
    // after its controls are gone.
    connect(comp->edit(), &QLineEdit::textChanged, this, [this, comp] { DiversesChange(comp); });
    return comp;
}

void TDiverseCompList::DiversesChange(TDiverseComp *comp)
{
    if (m_loading || m_readOnly)
        return;
    comp->Tag = 1;
    emit changed();
}

void TDiverseCompList::save(TPersonDetail &person)
{
    // Walking backwards, takeAt(i) only shifts rows that were already stored.
    for (int i = count() - 1; i >= 0; --i) {
        TDiverseComp *comp = at(i);
        TFactRowState row{comp->label()->text(), comp->edit()->text(), comp->Tag == 1, comp->record};
        const TFactAction action = storeFactRow(row, person);
        // Insert and Update clear the mark; None keeps it.
        comp->Tag = row.changed ? 1 : 0;
        comp->record = row.record;
        if (action == TFactAction::Delete)
            takeAt(i);   // the row and its controls go
    }
}

void TDiverseCompList::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    for (const auto &comp : *this)
        comp->edit()->setReadOnly(readOnly);
}

void TDiverseCompList::fitBox()
{
    QWidget *b = box();
    if (!b)
        return;
    int bottom = 0;
    for (const auto &comp : *this)
        bottom = std::max(bottom, comp->edit()->geometry().bottom() + 1);
    // The height reaches 5 px below the lowest edit field. With three rows and 24 px edits, the
    // last edit ends at 109 + 24 = 133, so the box is 138 high.
    b->resize(std::max(m_editWidth + 10, b->width()), bottom + 5);
}
