/*
 * Encodes dragged persons as a semicolon-separated payload under one private MIME type, plus a
 * plain-text id list for other programs, and parses that payload back with checks. listDragData
 * builds the list-window form; personDragData rejects anything not in the written shape.
 */
#include "shell/PersonMime.h"
#include "shell/PersonListWindow.h"

#include <QMimeData>
#include <QStringList>

using namespace Qt::StringLiterals;

// Payload: "<origin>;<current>;<id>,<id>,..." with origin "V" or "L".
QString personMimeType()
{
    return u"application/x-kinlore-personen"_s;
}

void setPersonDragData(QMimeData &mime, const TPersonDragData &data)
{
    QStringList ids;
    for (int id : data.markedPersons)
        ids << QString::number(id);
    const QString origin = data.origin == TPersonDragData::TOrigin::View ? u"V"_s : u"L"_s;
    // A view dragging person 12 with marked persons 12 and 7 gives "V;12;12,7" and the plain text
    // "12 7".
    const QString payload = origin + u';' + QString::number(data.currentPerson) + u';' + ids.join(u',');
    mime.setData(personMimeType(), payload.toUtf8());
    mime.setText(ids.join(u' '));
}

QMimeData *listDragData(const QList<int> &markedPersons, int currentPerson)
{
    if (markedPersons.isEmpty())
        return nullptr;
    TPersonDragData data;
    data.origin = TPersonDragData::TOrigin::List;
    data.markedPersons = markedPersons;
    // With no focused person (0 or less) the first marked one stands in: marked {4, 9} with
    // current 0 gives current 4.
    data.currentPerson = currentPerson > 0 ? currentPerson : markedPersons.constFirst();
    auto *mime = new QMimeData;
    setPersonDragData(*mime, data);
    return mime;
}

std::optional<TPersonDragData> personDragData(const QMimeData *mime)
{
    if (!mime || !mime->hasFormat(personMimeType()))
        return std::nullopt;
    const QStringList parts = QString::fromUtf8(mime->data(personMimeType())).split(u';');
    // Exactly three fields are required; a missing field or an extra ';' rejects the payload.
    if (parts.size() != 3 || (parts[0] != u"V"_s && parts[0] != u"L"_s))
        return std::nullopt;
    TPersonDragData data;
    data.origin = parts[0] == u"V"_s ? TPersonDragData::TOrigin::View : TPersonDragData::TOrigin::List;
    bool ok = false;
    data.currentPerson = parts[1].toInt(&ok);
    if (!ok)
        return std::nullopt;
    // A negative focus is read as none.
    if (data.currentPerson < 0)
        data.currentPerson = 0;
    // SkipEmptyParts lets an empty id list, as in "L;5;", parse to no marked persons.
    for (const QString &text : parts[2].split(u',', Qt::SkipEmptyParts)) {
        const int id = text.toInt(&ok);
        // One non-numeric id rejects the whole payload.
        if (!ok)
            return std::nullopt;
        if (id > 0)
            data.markedPersons << id;
    }
    return data;
}

TPersonListWindow::~TPersonListWindow() = default;
