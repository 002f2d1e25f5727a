#include "store/engine/Collation.h"

#include <QChar>

#include <array>
#include <memory>

namespace {

// Fold tables for the Basic Multilingual Plane. level1[c] holds up to two
// folded code units (the second 0 when there is none); level2[c] the simple
// case folding. Code points beyond the BMP are compared as they are.
struct TFoldTables
{
    std::array<char32_t, 0x10000> level1First{};
    std::array<char16_t, 0x10000> level1Second{};
    std::array<char16_t, 0x10000> level2{};

    TFoldTables()
    {
        for (char32_t c = 0; c < 0x10000; ++c) {
            const char16_t folded = QChar::toCaseFolded(char16_t(c));
            level2[c] = folded;
            level1First[c] = baseLetter(folded);
            level1Second[c] = 0;
        }
        const struct { char16_t from; char16_t first; char16_t second; } expansions[] = {
            {0x00DF, u's', u's'}, {0x1E9E, u's', u's'},   // ß, ẞ
            {0x00C6, u'a', u'e'}, {0x00E6, u'a', u'e'},   // Æ, æ
            {0x0152, u'o', u'e'}, {0x0153, u'o', u'e'},   // Œ, œ
            {0x00DE, u't', u'h'}, {0x00FE, u't', u'h'},   // Þ, þ
        };
        for (const auto &e : expansions) {
            level1First[e.from] = e.first;
            level1Second[e.from] = e.second;
        }
        const struct { char16_t from; char16_t to; } singles[] = {
            {0x00D8, u'o'}, {0x00F8, u'o'},   // Ø, ø
            {0x0110, u'd'}, {0x0111, u'd'},   // Đ, đ
            {0x0141, u'l'}, {0x0142, u'l'},   // Ł, ł
            {0x0131, u'i'},                   // dotless i
            {0x00D0, u'd'}, {0x00F0, u'd'},   // Ð, ð
        };
        for (const auto &s : singles)
            level1First[s.from] = s.to;
    }

    // First character of the canonical decomposition, repeated until it is
    // a base letter, then case-folded again ("Ǻ" → "a").
    static char16_t baseLetter(char16_t c)
    {
        for (int guard = 0; guard < 4; ++guard) {
            const QChar ch(c);
            if (ch.decompositionTag() != QChar::Canonical)
                break;
            const QString d = ch.decomposition();
            if (d.isEmpty() || d.at(0).isSurrogate())
                break;
            c = d.at(0).unicode();
        }
        return QChar::toCaseFolded(c);
    }
};

const TFoldTables &foldTables()
{
    static const std::unique_ptr<TFoldTables> tables = std::make_unique<TFoldTables>();
    return *tables;
}

// Decodes one code point from UTF-8; malformed bytes come out as themselves
// so that comparison stays total.
char32_t decodeUtf8(const unsigned char *&p, const unsigned char *end)
{
    const unsigned char b = *p++;
    if (b < 0x80)
        return b;
    int extra = 0;
    char32_t cp = 0;
    if ((b & 0xE0) == 0xC0) { extra = 1; cp = b & 0x1F; }
    else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0F; }
    else if ((b & 0xF8) == 0xF0) { extra = 3; cp = b & 0x07; }
    else return 0xDC00 + b;
    if (end - p < extra)
        return 0xDC00 + b;
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0xDC00 + b;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    p += extra;
    return cp;
}

// Yields the folded code points of one text at the chosen level.
class TFoldStream
{
public:
    TFoldStream(const unsigned char *p, const unsigned char *end, int level)
        : m_p(p), m_end(end), m_level(level) {}

    // false at the end of the text
    bool next(char32_t &out)
    {
        if (m_pending) {
            out = m_pending;
            m_pending = 0;
            return true;
        }
        if (m_p >= m_end)
            return false;
        const char32_t cp = decodeUtf8(m_p, m_end);
        if (cp < 0x80 && m_level == 1) {
            out = (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
            return true;
        }
        if (cp >= 0x10000) {
            out = cp;
            return true;
        }
        const TFoldTables &t = foldTables();
        if (m_level == 2) {
            out = t.level2[cp];
            return true;
        }
        out = t.level1First[cp];
        m_pending = t.level1Second[cp];
        return true;
    }

private:
    const unsigned char *m_p;
    const unsigned char *m_end;
    int m_level;
    char32_t m_pending = 0;
};

int compareLevel(const unsigned char *a, const unsigned char *aEnd, const unsigned char *b,
                 const unsigned char *bEnd, int level)
{
    TFoldStream sa(a, aEnd, level), sb(b, bEnd, level);
    for (;;) {
        char32_t ca = 0, cb = 0;
        const bool ha = sa.next(ca);
        const bool hb = sb.next(cb);
        if (!ha || !hb)
            return ha ? 1 : (hb ? -1 : 0);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
}

} // namespace

int compareCollatedByLevels(const char *a, int aLen, const char *b, int bLen)
{
    const auto *ua = reinterpret_cast<const unsigned char *>(a);
    const auto *ub = reinterpret_cast<const unsigned char *>(b);
    const int first = compareLevel(ua, ua + aLen, ub, ub + bLen, 1);
    if (first != 0)
        return first;
    return compareLevel(ua, ua + aLen, ub, ub + bLen, 2);
}

int compareCollated(const char *a, int aLen, const char *b, int bLen)
{
    const auto *ua = reinterpret_cast<const unsigned char *>(a);
    const auto *ub = reinterpret_cast<const unsigned char *>(b);
    // Both levels fold code point by code point, so a start the two texts
    // share on both levels leaves the order to what follows it. Such a
    // start is made of equal bytes and of ASCII letters that differ in case
    // only (ASCII folds to the same letter on both levels). Two different
    // ASCII letters after it decide at once: ASCII never expands.
    const int n = aLen < bLen ? aLen : bLen;
    int i = 0;
    for (; i < n; ++i) {
        unsigned char ca = ua[i], cb = ub[i];
        if (ca == cb)
            continue;
        if ((ca | cb) & 0x80)
            break;
        if (ca >= 'A' && ca <= 'Z')
            ca += 32;
        if (cb >= 'A' && cb <= 'Z')
            cb += 32;
        if (ca != cb) {
            Q_ASSERT(compareCollatedByLevels(a, aLen, b, bLen) == (ca < cb ? -1 : 1));
            return ca < cb ? -1 : 1;
        }
    }
    // Equal bytes may have ended inside a multi-byte character: go back to
    // where a character starts in both texts. The bytes before are equal in
    // both, so the decoder reaches that point in step in both (a sequence
    // cut by a byte that does not continue it decodes byte by byte).
    const auto continues = [](const unsigned char *p, int len, int at) {
        return at < len && (p[at] & 0xC0) == 0x80;
    };
    while (i > 0 && (continues(ua, aLen, i) || continues(ub, bLen, i)))
        --i;
    const int first = compareLevel(ua + i, ua + aLen, ub + i, ub + bLen, 1);
    if (first != 0)
        return first;
    return compareLevel(ua + i, ua + aLen, ub + i, ub + bLen, 2);
}

int compareCollated(QStringView a, QStringView b)
{
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    return compareCollated(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
}

QString foldForCollation(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.constData());
    TFoldStream stream(p, p + utf8.size(), 1);
    QString out;
    out.reserve(text.size());
    char32_t cp = 0;
    while (stream.next(cp))
        out.append(QString::fromUcs4(&cp, 1));
    return out;
}
