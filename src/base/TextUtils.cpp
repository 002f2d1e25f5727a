/*
 * Implements the text helpers on a few local building blocks: joinWith for the joiners, words for
 * the word functions, and parts and part for splitting source texts. The source functions take
 * their separator from displaySettings() through a cache string held by the caller, so a loop over
 * many rows can pass one cache and read the setting once.
 */
#include "base/TextUtils.h"

#include "base/DisplaySettings.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString joinWith(const QString &a, const QString &separator, const QString &b)
{
    // Both parts empty gives b, an empty result, never a lone separator.
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + separator + b;
}

QStringList words(const QString &text)
{
    return text.trimmed().split(u' ', Qt::SkipEmptyParts);
}

const QString &separator(QString &cache, const QString &setting)
{
    // An empty setting leaves the cache empty, so the setting is read again on every call.
    if (cache.isEmpty())
        cache = setting;
    return cache;
}

// The parts of `text`; a trailing separator adds no part.
QStringList parts(const QString &text, const QString &sep)
{
    if (text.isEmpty())
        return {};
    // Without a separator the whole text is one part; with one, split keeps empty pieces, so
    // "a;;b" gives three parts.
    QStringList list = sep.isEmpty() ? QStringList{text} : text.split(sep);
    // Only one trailing empty piece is dropped: "a;b;" gives two parts, "a;;" gives "a" and an
    // empty part, and ";" gives one empty part.
    if (list.size() > 1 && list.last().isEmpty())
        list.removeLast();
    return list;
}

QString part(const QString &text, int n, const QString &sep)
{
    if (n < 1)
        return QString();
    const QStringList list = parts(text, sep);
    if (list.isEmpty())
        return QString();
    // n is clamped to the last part: with ";" as separator, part("a; b ;c", 5) gives "c" and
    // part("a; b ;c", 2) gives "b".
    return list.at(qMin(n, int(list.size())) - 1).trimmed();
}

} // namespace

QString joinWithBlank(const QString &a, const QString &b) { return joinWith(a, u" "_s, b); }
QString joinWithComma(const QString &a, const QString &b) { return joinWith(a, u", "_s, b); }
QString joinWithNbsp(const QString &a, const QString &b) { return joinWith(a, u"&nbsp;"_s, b); }
QString joinWithNewline(const QString &a, const QString &b) { return joinWith(a, u"\r\n"_s, b); }

QString bothOrNothing(const QString &a, const QString &b)
{
    return a.isEmpty() || b.isEmpty() ? QString() : a + b;
}

QString commaPrefixed(const QString &a)
{
    return a.isEmpty() ? QString() : u", "_s + a;
}

QString blankPrefixed(const QString &a)
{
    return a.isEmpty() ? QString() : u" "_s + a;
}

int wordCount(const QString &text)
{
    return int(words(text).size());
}

QString nthWord(const QString &text, int n)
{
    if (n < 1)
        return QString();
    const QStringList list = words(text);
    if (list.isEmpty())
        return QString();
    // Same clamping as part: nthWord("eins zwei", 9) gives "zwei".
    return list.at(qMin(n, int(list.size())) - 1);
}

QString firstWord(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Unlike nthWord this splits only at the first blank of the trimmed text, which gives the same
    // first word without building a list.
    const qsizetype blank = trimmed.indexOf(u' ');
    return blank < 0 ? trimmed : trimmed.left(blank);
}

QString upperCase(const QString &text)
{
    return text.toUpper();
}

bool matchesText(const QString &pattern, const QString &text, int mode)
{
    // Only the text is put in capitals; the pattern is compared as given.
    const QString upper = upperCase(text);
    switch (mode) {
    case 0: return upper == pattern;
    case 1: return upper.startsWith(pattern);
    case 2: return upper.contains(pattern);
    default: return false;
    }
}

int sourceCount(const QString &text, QString &cachedSeparator)
{
    return int(parts(text, separator(cachedSeparator, displaySettings().sourceSeparator)).size());
}

int sourceCount(const QString &text)
{
    // A fresh cache on each call means these overloads read the setting every time.
    QString cache;
    return sourceCount(text, cache);
}

QString sourcePart(const QString &text, int n, QString &cachedSeparator)
{
    return part(text, n, separator(cachedSeparator, displaySettings().sourceSeparator));
}

QString sourcePart(const QString &text, int n)
{
    QString cache;
    return sourcePart(text, n, cache);
}

int sourceDetailCount(const QString &text, QString &cachedSeparator)
{
    return int(parts(text, separator(cachedSeparator, displaySettings().sourceDetailSeparator)).size());
}

int sourceDetailCount(const QString &text)
{
    QString cache;
    return sourceDetailCount(text, cache);
}

QString sourceDetailPart(const QString &text, int n, QString &cachedSeparator)
{
    return part(text, n, separator(cachedSeparator, displaySettings().sourceDetailSeparator));
}

QString sourceDetailPart(const QString &text, int n)
{
    QString cache;
    return sourceDetailPart(text, n, cache);
}

int commonDetailDepth(const QString &a, const QString &b, QString &cachedSeparator)
{
    const QString &sep = separator(cachedSeparator, displaySettings().sourceDetailSeparator);
    const QStringList left = parts(a, sep);
    const QStringList right = parts(b, sep);
    int depth = 0;
    // Parts are compared trimmed and case-insensitively, stopping at the first difference or the
    // end of the shorter list: with ":" as separator, "Kirche: Taufen: 1850" and
    // "kirche:Taufen:1851" give 2.
    while (depth < left.size() && depth < right.size()
           && left.at(depth).trimmed().compare(right.at(depth).trimmed(), Qt::CaseInsensitive) == 0)
        ++depth;
    return depth;
}

int commonDetailDepth(const QString &a, const QString &b)
{
    QString cache;
    return commonDetailDepth(a, b, cache);
}
