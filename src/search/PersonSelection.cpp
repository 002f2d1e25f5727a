/*
 * Keeps the process-wide person selection: a set of positive person numbers with a changed flag,
 * the reading and writing of selection files, and the load and save around opening and closing a
 * database. readSelectionFile parses a whole file into a vector before anything changes, so Add,
 * Subtract and Replace touch the set only after a successful read. LoadSelection and
 * SaveSelectionIfChanged build on these, using the changed flag and an error box.
 */
#include "search/PersonSelection.h"
#include "base/SafeFile.h"
#include "base/TextFile.h"
#include "base/UserInterface.h"

#include <QDir>
#include <QFile>

#include <climits>

using namespace Qt::StringLiterals;

namespace {

// An optional sign followed by decimal digits only.
bool isDecimalInteger(QStringView text)
{
    // A lone sign leaves an empty view, which the next check rejects, so "+" and "-" are not
    // integers while "+12" and "-3" are; the caller drops "-3" later by its value.
    if (text.startsWith(u'+') || text.startsWith(u'-'))
        text = text.mid(1);
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

void TPersonSelection::SelectPerson(int id)
{
    // 0 and negative numbers never enter the set, which matches the id > 0 test in
    // IsPersonSelected.
    if (id > 0)
        m_ids.add(id);
}

void TPersonSelection::DeselectPerson(int id)
{
    if (id > 0)
        m_ids.remove(id);
}

void TPersonSelection::ClearSelection()
{
    m_ids.clear();
}

bool TPersonSelection::readSelectionFile(const QString &path, std::vector<int> &ids, QString *error)
{
    // Emptied first, so the caller gets no numbers on either failure path.
    ids.clear();
    bool ok = false;
    const QStringList lines = readTextLines(path, &ok);
    if (!ok) {
        setError(error, u"Die Datei \"%1\" konnte nicht gelesen werden."_s.arg(QDir::toNativeSeparators(path)));
        return false;
    }
    // anyInteger is set for every integer line, even one whose value is then dropped, so a file
    // holding only "0" or "99999999999" reads as a valid, empty selection rather than a foreign
    // file.
    bool anyText = false;
    bool anyInteger = false;
    for (const QString &line : lines) {
        const QString text = line.trimmed();
        if (text.isEmpty())
            continue;
        anyText = true;
        if (!isDecimalInteger(text))
            continue;
        anyInteger = true;
        bool inRange = false;
        // toLongLong fails beyond the 64-bit range; the test below keeps 1..INT_MAX, so
        // "2147483648" parses but is dropped.
        const qlonglong value = text.toLongLong(&inRange);
        if (inRange && value > 0 && value <= INT_MAX)
            ids.push_back(int(value));
    }
    // An empty or all-blank file passes as an empty selection; only non-blank text without a
    // single integer line is refused.
    if (anyText && !anyInteger) {
        setError(error, u"Die Datei \"%1\" ist keine Personenauswahl: keine Zeile enthält eine Personennummer. "
                         u"Die Auswahl bleibt unverändert."_s.arg(QDir::toNativeSeparators(path)));
        ids.clear();
        return false;
    }
    return true;
}

bool TPersonSelection::WriteSelectionFile(const QString &path, QString *error) const
{
    TSafeFile file(path);
    bool ok = file.open();
    if (ok) {
        // Numbers are gathered and written in chunks of at least 65536 bytes. After one failed
        // write ok stays false, so the chunk is no longer flushed, and the final write and commit
        // below are skipped.
        QByteArray chunk;
        m_ids.forEach([&](int id) {
            chunk += QByteArray::number(id);
            chunk += "\r\n";
            if (chunk.size() >= 65536 && ok) {
                ok = file.write(chunk);
                chunk.clear();
            }
        });
        ok = ok && file.write(chunk) && file.commit();
    }
    if (!ok)
        setError(error, u"Die Personenauswahl konnte nicht in die Datei \"%1\" geschrieben werden."_s.arg(
                            QDir::toNativeSeparators(path)));
    return ok;
}

bool TPersonSelection::AddSelectionFile(const QString &path, QString *error)
{
    std::vector<int> ids;
    if (!readSelectionFile(path, ids, error))
        return false;
    for (int id : ids)
        SelectPerson(id);
    return true;
}

bool TPersonSelection::SubtractSelectionFile(const QString &path, QString *error)
{
    std::vector<int> ids;
    if (!readSelectionFile(path, ids, error))
        return false;
    for (int id : ids)
        DeselectPerson(id);
    return true;
}

bool TPersonSelection::ReplaceWithSelectionFile(const QString &path, QString *error)
{
    std::vector<int> ids;
    if (!readSelectionFile(path, ids, error))
        return false;
    // Clearing comes only after the read has succeeded, so a failed read leaves the current
    // selection as it was.
    ClearSelection();
    for (int id : ids)
        SelectPerson(id);
    return true;
}

void TPersonSelection::LoadSelection(const QString &databaseDirectory)
{
    setChanged(false);
    ClearSelection();
    // The same case-insensitive lookup gives the save path, so an existing file is found and
    // written under its own spelling.
    const QString path = findFileIgnoringCase(databaseDirectory, selectionFileName());
    if (!QFile::exists(path))
        return;
    QString error;
    if (!AddSelectionFile(path, &error)) {
        userInterface().errorBox(error);
        // AddSelectionFile fails before selecting anyone, but ClearSelection above has set the
        // flag; clearing it again undoes that.
        setChanged(false);
    }
}

void TPersonSelection::SaveSelectionIfChanged(const QString &databaseDirectory)
{
    if (!changed())
        return;
    QString error;
    if (WriteSelectionFile(findFileIgnoringCase(databaseDirectory, selectionFileName()), &error))
        setChanged(false);
    else
        userInterface().errorBox(error);
}

TPersonSelection &PersonSelection()
{
    // A function-local static, created on first use and shared by IsPersonSelected,
    // loadPersonSelection and savePersonSelection.
    static TPersonSelection selection;
    return selection;
}

void loadPersonSelection(const QString &databaseDirectory)
{
    PersonSelection().LoadSelection(databaseDirectory);
}

void savePersonSelection(const QString &databaseDirectory)
{
    PersonSelection().SaveSelectionIfChanged(databaseDirectory);
}
