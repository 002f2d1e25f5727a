#pragma once
#include <QList>
#include <QString>

#include <optional>

class QMimeData;

// Persons dragged between windows. Every list and view that lets persons be
// dragged puts this one format on the drag, so any drop target understands
// any source.
//
// A view offers its own person; a list window offers its focused person and
// its marked (selected) persons. Targets that take one person use
// currentPerson, those that take several use markedPersons.
struct TPersonDragData
{
    enum class TOrigin { View, List };
    TOrigin origin = TOrigin::List;
    int currentPerson = 0;        // 0: none focused
    QList<int> markedPersons;     // in the order of the source list

    bool operator==(const TPersonDragData &) const = default;
};

// The MIME type of TPersonDragData.
QString personMimeType();

// Writes `data` into `mime` (the person format and, for other programs, a
// plain text with the ids).
void setPersonDragData(QMimeData &mime, const TPersonDragData &data);
// The drag of a list window: its marked persons, and its focused one (or
// the first marked when none is focused). Null when nothing is marked; the
// caller owns the result.
QMimeData *listDragData(const QList<int> &markedPersons, int currentPerson);
// The persons of a drag, or nullopt when `mime` carries none or a damaged
// payload. Numbers of 0 or less are dropped.
std::optional<TPersonDragData> personDragData(const QMimeData *mime);
