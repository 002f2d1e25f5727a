#pragma once
#include "store/HelpLists.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

class TAhnenDB;

// The logic behind the help-list editor window.

// The list an editor title names ("Ortsliste" → places), or nullopt.
std::optional<THelpList> helpListFromTitle(const QString &title);

// Which extra buttons the editor of `kind` offers.
inline bool canGenerateFromDatabase(THelpList kind) { return kind != THelpList::Religionen; }
inline bool offersCitizenshipPlaces(THelpList kind) { return kind == THelpList::Orte; }
inline bool offersStandardReligions(THelpList kind) { return kind == THelpList::Religionen; }

// The distinct values of the fields of `kind` over all persons, read in the
// order of Id through one walk of the person table (any range is lifted),
// sorted alphabetically without regard to case.
QStringList collectHelpListValues(TAhnenDB &db, THelpList kind);

// `text` with `values` appended as lines at its end; existing lines are
// neither merged nor removed.
QString appendHelpListValues(const QString &text, const QStringList &values);

// The text of a help-list file for the editor. Raises EHelpListFile when the
// file is missing or unreadable.
QString readHelpListText(const QString &path);
// Writes the editor text to `path`, one line per text line. Raises
// EHelpListFile when it cannot be written (the file is then unchanged).
void writeHelpListText(const QString &path, const QString &text);

class EHelpListFile : public std::exception
{
public:
    explicit EHelpListFile(const QString &message) : m_message(message), m_bytes(message.toUtf8()) {}
    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_bytes.constData(); }

private:
    QString m_message;
    QByteArray m_bytes;
};
