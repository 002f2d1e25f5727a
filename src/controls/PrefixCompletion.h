#pragma once
#include <QString>
#include <QStringList>

#include <optional>

// The completed text of a combo box and the part to select, so that further
// typing overwrites the completed tail.
struct TPrefixCompletion
{
    QString text;
    int selectionStart = 0;
    int selectionLength = 0;
};

// Completes the segment being typed at the end of `text`: the part after the
// last ";" and then after the last "," (leading blanks stripped). The first
// of `entries` that starts with the segment (compared in upper case) replaces
// it, spelt as the entry is; the selection runs from the old end of the text
// to the new one. nullopt when the segment is empty or no entry matches.
//
// "Bern, z" with the entries Zürich, Zug gives "Bern, Zürich", selecting
// "ürich".
std::optional<TPrefixCompletion> completePrefix(const QString &text, const QStringList &entries);
