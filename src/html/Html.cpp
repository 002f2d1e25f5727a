/*
 * Implements THtml's escapers. cleanText walks the string once, keeping valid surrogate pairs
 * together and turning each forbidden character into U+FFFD. text then HTML-escapes the result and
 * urlPart percent-encodes its UTF-8. relativeUrl and fileUrl are built on those two.
 */
#include "html/Html.h"

#include <QUrl>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isNoncharacter(char32_t c)
{
    // Covers U+FDD0..U+FDEF and the last two code points of every plane; for example, 0x1FFFF &
    // 0xFFFE is 0xFFFE.
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

bool isBadControl(char32_t c)
{
    if (c == u'\t' || c == u'\n' || c == u'\r')
        return false;
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

QString THtml::cleanText(const QString &value)
{
    QString result;
    result.reserve(value.size());
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = value.at(i);
        // A valid pair is judged as one code point. A noncharacter pair becomes a single U+FFFD,
        // so the output can be shorter than the input.
        if (ch.isHighSurrogate() && i + 1 < n && value.at(i + 1).isLowSurrogate()) {
            const char32_t c = QChar::surrogateToUcs4(ch, value.at(i + 1));
            if (isNoncharacter(c)) {
                result += QChar(kReplacement);
            } else {
                result += ch;
                result += value.at(i + 1);
            }
            ++i;
            continue;
        }
        const char32_t c = ch.unicode();
        // Any surrogate reaching this point has no partner.
        if (ch.isSurrogate() || isBadControl(c) || isNoncharacter(c))
            result += QChar(kReplacement);
        else
            result += ch;
    }
    return result;
}

THtml THtml::text(const QString &value)
{
    return THtml(cleanText(value).toHtmlEscaped());
}

THtml THtml::urlPart(const QString &value)
{
    return THtml(QString::fromLatin1(QUrl::toPercentEncoding(cleanText(value))));
}

THtml THtml::relativeUrl(const QString &path)
{
    QString normal = path;
    normal.replace(u'\\', u'/');
    THtml result;
    // Empty segments are kept, so "/a" keeps its leading slash. "a b\c" becomes "a%20b/c".
    const QStringList segments = normal.split(u'/');
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (i > 0)
            result += THtml(u"/"_s);
        result += urlPart(segments[i]);
    }
    return result;
}

THtml THtml::fileUrl(const QString &absolutePath)
{
    // The fully encoded URL still passes through text, so any & becomes &amp; inside the
    // attribute.
    return text(QUrl::fromLocalFile(cleanText(absolutePath)).toString(QUrl::FullyEncoded));
}
