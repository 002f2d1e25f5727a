#include "store/KeywordIndex.h"

namespace {
bool isSeparator(QChar c)
{
    static const QString separators = QStringLiteral(" ,;_-\"<>!?()*[]':");
    return separators.contains(c);
}
} // namespace

QStringList keywordWords(const QString &text)
{
    QStringList words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool sep = i == text.size() || isSeparator(text.at(i));
        if (!sep && start < 0)
            start = i;
        else if (sep && start >= 0) {
            words << text.mid(start, i - start);
            start = -1;
        }
    }
    return words;
}

QString dateKeyword(const GenDate &date)
{
    const int year = date.left(4).toInt();
    const int month = date.mid(5, 2).toInt();
    const int day = date.mid(8, 2).toInt();
    if (year <= 0)
        return QString();
    if (day > 0)
        return QStringLiteral("%1.%2.%3").arg(day).arg(month).arg(year);
    if (month > 0)
        return QStringLiteral("%1.%2").arg(month).arg(year);
    return QString::number(year);
}
