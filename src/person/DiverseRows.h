#pragma once
#include <QString>
#include <QStringList>

#include <vector>

class TDiverse;
class TDiverses;
class TPersonDetail;

// What the facts page shows and stores, kept apart from its controls.
//
// The page has one row per configured fact title (the configuration's
// DiversesRegister list), in list order, followed by one row for each stored
// fact that found no row of its own. A row refers to at most one stored fact
// (not owned; the person's collection owns it).

struct TFactRowPlan
{
    QString title;                 // the label of the row
    TDiverses *record = nullptr;   // the stored fact shown, if any
};

// The rows for `titles` and the person's `facts` (in collection order). A
// fact goes to the first row with exactly its Title; a fact whose title is
// not configured, or whose configured row already shows an earlier fact of
// the same title, gets a new row below with its own Title.
std::vector<TFactRowPlan> planFactRows(const QStringList &titles, const TDiverse &facts);

enum class TFactAction { None, Insert, Update, Delete };

// One row as the save sees it.
struct TFactRowState
{
    QString title;                 // label text
    QString text;                  // edit text, stored untrimmed
    bool changed = false;          // the user edited the text since loading
    TDiverses *record = nullptr;
};

// What saving does with a row: a text that is not blank after trimming is
// inserted when the row has no record, and updates the record when the user
// changed it; a blank text deletes the row's record; otherwise nothing.
TFactAction factSaveAction(const TFactRowState &row);

// Saves one row of `person` through the record store and returns what it
// did. Insert: a new TDiverses (Id = person.Id, Title = row.title, Text =
// row.text) is written with insertDiverses and added to person.diverses();
// row.record points to it. Update: Title and Text are copied into the record
// and written with updateDiverses. Delete: the record is written with
// deleteDiverses, taken out of person.diverses() and freed; row.record
// becomes nullptr and the caller discards the row. row.changed is false
// after Insert and Update.
//
// A page saves its rows from the last to the first, so that discarding a
// deleted row never moves a row still to be saved.
TFactAction storeFactRow(TFactRowState &row, TPersonDetail &person);
