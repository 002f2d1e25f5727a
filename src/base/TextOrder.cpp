/*
 * Sorts and compares text through one QCollator for the German locale with case ignored, built
 * once by a static initialiser on first use.
 */
#include "base/TextOrder.h"

#include <QCollator>
#include <QLocale>

namespace {
const QCollator &collator()
{
    static const QCollator c = [] {
        QCollator result(QLocale(QLocale::German, QLocale::Germany));
        result.setCaseSensitivity(Qt::CaseInsensitive);
        return result;
    }();
    return c;
}
} // namespace

QCollatorSortKey textSortKey(const QString &text)
{
    return collator().sortKey(text);
}

int compareText(const QString &a, const QString &b)
{
    return collator().compare(a, b);
}
