#include "controls/PrefixCompletion.h"

namespace {

// What follows the last `separator`, leading blanks stripped. Equivalent to
// cutting at the first separator again and again.
QStringView lastSegment(QStringView text, QChar separator)
{
    const qsizetype at = text.lastIndexOf(separator);
    if (at < 0)
        return text;
    QStringView rest = text.mid(at + 1);
    while (!rest.isEmpty() && rest.front() == u' ')
        rest = rest.mid(1);
    return rest;
}

} // namespace

std::optional<TPrefixCompletion> completePrefix(const QString &text, const QStringList &entries)
{
    // The segment is cut from the text as typed and only compared in upper
    // case: upper-casing first could change its length ("ß" -> "SS") and
    // then cut the wrong number of characters off the end.
    const QStringView segment = lastSegment(lastSegment(text, u';'), u',');
    if (segment.isEmpty())
        return std::nullopt;
    const QString wanted = segment.toString().toUpper();
    for (const QString &entry : entries) {
        if (!entry.toUpper().startsWith(wanted))
            continue;
        TPrefixCompletion completion;
        completion.text = text.left(text.size() - segment.size()) + entry;
        // An entry may be shorter than the typed text when upper case
        // lengthens it ("Straß" matches "strass"); then nothing is selected.
        completion.selectionStart = int(qMin(text.size(), completion.text.size()));
        completion.selectionLength = int(completion.text.size()) - completion.selectionStart;
        return completion;
    }
    return std::nullopt;
}
