#include "store/KeywordIndex.h"

using namespace Qt::StringLiterals;

namespace {
bool isSeparator(QChar c)
{
    static const QString separators = u" ,;_-\"<>!?()*[]':"_s;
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
