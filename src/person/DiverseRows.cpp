/*
 * Decides which rows the facts page shows and what saving does with each, without any widgets.
 * planFactRows lays out configured titles first, then the facts left over. factSaveAction picks an
 * action from a row's text, record and changed flag, and storeFactRow carries it out on the record
 * store and on the person's fact collection.
 */
#include "person/DiverseRows.h"

#include "store/Person.h"

#include <memory>

std::vector<TFactRowPlan> planFactRows(const QStringList &titles, const TDiverse &facts)
{
    std::vector<TFactRowPlan> rows;
    // Each title and each fact yields at most one row, so this is the largest possible size.
    rows.reserve(size_t(titles.size() + facts.count()));
    for (const QString &title : titles)
        rows.push_back({title, nullptr});
    for (const auto &fact : facts) {
        // Only configured rows are searched. Titles [Beruf, Religion] with facts Beruf A, Beruf B
        // and Hobby give Beruf(A), Religion, Beruf(B), Hobby.
        const qsizetype k = titles.indexOf(fact->Title);
        if (k >= 0 && !rows[size_t(k)].record)
            rows[size_t(k)].record = fact.get();
        else
            rows.push_back({fact->Title, fact.get()});
    }
    return rows;
}

TFactAction factSaveAction(const TFactRowState &row)
{
    // A text of only blanks counts as empty.
    if (!row.text.trimmed().isEmpty()) {
        if (!row.record)
            return TFactAction::Insert;
        return row.changed ? TFactAction::Update : TFactAction::None;
    }
    return row.record ? TFactAction::Delete : TFactAction::None;
}

TFactAction storeFactRow(TFactRowState &row, TPersonDetail &person)
{
    const TFactAction action = factSaveAction(row);
    switch (action) {
    case TFactAction::None:
        break;
    case TFactAction::Insert: {
        row.changed = false;
        auto fact = std::make_unique<TDiverses>();
        fact->Id = person.Id;
        fact->Title = row.title;
        fact->Text = row.text;
        fact->insertDiverses();
        // Taken before the move, because fact is empty afterwards.
        row.record = fact.get();
        person.diverses().Insert(std::move(fact));
        break;
    }
    case TFactAction::Update:
        row.changed = false;
        row.record->Title = row.title;
        row.record->Text = row.text;
        row.record->updateDiverses();
        break;
    case TFactAction::Delete: {
        row.record->deleteDiverses();
        TDiverse &facts = person.diverses();
        // Matching is by pointer, so only this exact record is taken out.
        for (int i = 0; i < facts.count(); ++i) {
            if (facts.at(i) == row.record) {
                facts.takeAt(i);   // freed here
                break;
            }
        }
        row.record = nullptr;
        break;
    }
    }
    return action;
}
