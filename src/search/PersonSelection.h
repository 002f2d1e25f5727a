#pragma once
// src/search: quick search, person selection and its strategies (core), and
// the search-list windows (…M files).
#include "store/PersonIdSet.h"
#include "store/PersonSelectionView.h"

#include <QString>
#include <QStringList>

#include <vector>

using namespace Qt::StringLiterals;

// The person selection of the open database: a set of person numbers that
// output functions use as their scope (IsPersonSelected), with a changed
// flag. Every positive 32-bit number can be a member; 0 and negative
// numbers never are, selecting or deselecting them does nothing.
//
// Selection files ("selpers.lst" in the database directory and the user's
// ".kla" files): plain text, one person number per line in decimal, lines
// ended by CR LF, ascending, nothing else. Reading trims each line, skips
// lines that are not decimal integers and ignores numbers outside
// 1..2147483647. A file that has text but not a single integer line is
// not a selection file (a picture, a GEDCOM file chosen under "Alle
// Dateien"): reading it fails with a German message and changes nothing.
class TPersonSelection : public TPersonSelectionView
{
public:
    bool IsPersonSelected(int id) const override { return id > 0 && m_ids.contains(id); }
    // Both set the changed flag.
    void SelectPerson(int id);
    void DeselectPerson(int id);
    void ClearSelection();
    qint64 SelectedPersonCount() const { return m_ids.count(); }
    // The members in ascending order.
    std::vector<int> selectedIds() const { return m_ids.toVector(); }
    const PersonIdSet &ids() const { return m_ids; }

    bool changed() const { return m_ids.changed(); }
    void setChanged(bool changed) { m_ids.setChanged(changed); }

    // Clears the changed flag, empties the set, then adds the database's
    // "selpers.lst" (a missing file is an empty selection). Emptying sets
    // the flag, so the file is written again at the next close. A file
    // that cannot be read or is no selection file shows an error box and
    // leaves the flag clear, so that closing does not overwrite it.
    void LoadSelection(const QString &databaseDirectory);
    // Writes "selpers.lst" when the changed flag is set, then clears it.
    // A failed write shows an error box and keeps the flag.
    void SaveSelectionIfChanged(const QString &databaseDirectory);

    // The file operations return false and set *error (a German sentence)
    // on failure; the selection and any existing file stay as they were.
    // Overwrites `path` with all members (through a temporary file).
    bool WriteSelectionFile(const QString &path, QString *error = nullptr) const;
    bool AddSelectionFile(const QString &path, QString *error = nullptr);
    bool SubtractSelectionFile(const QString &path, QString *error = nullptr);
    // ClearSelection and AddSelectionFile in one step that fails as a whole:
    // a file that cannot be read leaves the current selection.
    bool ReplaceWithSelectionFile(const QString &path, QString *error = nullptr);

    // The person numbers of a selection file in file order; false with
    // *error for an unreadable or foreign file.
    static bool readSelectionFile(const QString &path, std::vector<int> &ids, QString *error);
    static QString selectionFileName() { return u"selpers.lst"_s; }

private:
    PersonIdSet m_ids;
};

// The selection of the open database (one per process).
TPersonSelection &PersonSelection();
// Membership in PersonSelection(): the test every output function makes.
inline bool IsPersonSelected(int id)
{
    return PersonSelection().IsPersonSelected(id);
}

// What the configuration calls after opening and before closing a database.
void loadPersonSelection(const QString &databaseDirectory);
void savePersonSelection(const QString &databaseDirectory);
