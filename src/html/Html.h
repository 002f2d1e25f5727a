#pragma once
// src/html: the web site of a database (person pages, registers, person
// lists, photo album) and, in the files ending in M, its windows.
#include <QString>
#include <QStringView>

using namespace Qt::StringLiterals;

// A piece of HTML markup, kept apart from QString data.
//
// Database text enters markup only through one of the escapers below; the
// program's own markup only through the explicit raw constructor. There is
// no conversion from QString and no operator+ with QString, so
// `THtml::raw(u"<b>"_s) + person.Nachname` does not compile: every value has
// to say how it is escaped.
//
// Every escaper maps the characters an HTML parser reports as errors to
// U+FFFD: C0 controls except tab, line feed and carriage return, DEL, the C1
// controls, lone surrogates and the noncharacters. Imports bring them in,
// and one of them would make the page invalid.
class THtml
{
public:
    THtml() = default;
    // Literal markup of the program, taken as it stands.
    explicit THtml(const QString &markup) : m_markup(markup) {}
    static THtml raw(const QString &markup) { return THtml(markup); }

    // Text content, and the value of a double-quoted attribute: & < > "
    // become references.
    static THtml text(const QString &value);
    static THtml attribute(const QString &value) { return text(value); }
    static THtml number(qint64 value) { return THtml(QString::number(value)); }
    // A URL fragment ("#" + value) or one segment of a URL path: the UTF-8
    // bytes percent-encoded except the unreserved characters of RFC 3986.
    // A browser also tries the percent-decoded fragment against the anchor
    // names, so `href="#" + urlPart(h)` finds `name="` + text(h) + `"`.
    static THtml urlPart(const QString &value);
    // A file path as a relative URL: "/"- or "\"-separated segments, each
    // encoded as urlPart, joined with "/".
    static THtml relativeUrl(const QString &path);
    // An absolute local file as a file: URL, fully encoded.
    static THtml fileUrl(const QString &absolutePath);

    // The text with the characters above replaced, nothing else changed.
    static QString cleanText(const QString &value);

    const QString &markup() const { return m_markup; }
    bool isEmpty() const { return m_markup.isEmpty(); }

    THtml &operator+=(const THtml &other)
    {
        m_markup += other.m_markup;
        return *this;
    }
    friend THtml operator+(THtml a, const THtml &b) { return a += b; }
    friend bool operator==(const THtml &a, const THtml &b) { return a.m_markup == b.m_markup; }

private:
    QString m_markup;
};

// Short forms: H(u"<tr>") for a literal of the program (a string literal
// only, never a variable) and T(value) for escaped text.
template <size_t N>
THtml H(const char16_t (&literal)[N])
{
    return THtml(QString::fromUtf16(literal, qsizetype(N - 1)));
}
inline THtml T(const QString &value) { return THtml::text(value); }
