/*
 * Keeps an ini file as a list of sections in file order, each a list of key/value lines and kept
 * comment lines. The constructor reads the file once and parse() builds the list. Every read goes
 * through findKey() and findSection(), and the typed reads build on readString(). Writes change
 * only the list, and updateFile() turns it back into bytes.
 */
#include "base/IniFile.h"
#include "base/SafeFile.h"
#include "base/TextFile.h"

#include <QFile>

using namespace Qt::StringLiterals;

TIniFile::TIniFile(const QString &fileName)
    : m_fileName(fileName)
{
    // When the file cannot be opened, m_wasRead stays false and there are no sections, so reads
    // give defaults and updateFile() creates the file.
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly)) {
        m_wasRead = true;
        // The raw bytes are kept so that updateFile() can compare its output byte for byte.
        m_readBytes = file.readAll();
        parse(decodeText(m_readBytes));
    }
}

void TIniFile::parse(const QString &text)
{
    TSection *current = nullptr;
    // trimmed() below also drops the '\r' of CRLF lines; since updateFile() writes '\n' only, such
    // a file is rewritten on its first update.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            // A header seen again joins the section already made (names compare without case), so
            // named sections never repeat and later keys are appended to the first one.
            current = findSection(name);
            if (!current) {
                m_sections.append({name, {}});
                current = &m_sections.last();
            }
            continue;
        }
        // Lines before any header go to an unnamed first section, which findSection("") finds;
        // leading blank lines create nothing.
        if (!current) {
            if (line.isEmpty())
                continue;
            m_sections.append({QString(), {}});
            current = &m_sections.last();
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const bool comment = line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'));
        // eq is -1 for a line without '=' and 0 for a line such as "=x"; both are stored with an
        // empty key, written back unchanged and never found as keys.
        if (comment || eq <= 0) {
            // Blank lines are regenerated between sections on writing.
            if (!line.isEmpty())
                current->lines.append({QString(), line});
            continue;
        }
        current->lines.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
}

const TIniFile::TSection *TIniFile::findSection(const QString &name) const
{
    for (const TSection &s : m_sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0 && !(s.name.isEmpty() && !name.isEmpty()))
            return &s;
    return nullptr;
}

TIniFile::TSection *TIniFile::findSection(const QString &name)
{
    return const_cast<TSection *>(std::as_const(*this).findSection(name));
}

const TIniFile::TLine *TIniFile::findKey(const QString &section, const QString &key) const
{
    const TSection *s = findSection(section);
    if (!s || key.isEmpty())
        return nullptr;
    for (const TLine &l : s->lines)
        if (!l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

QString TIniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const TLine *line = findKey(section, key);
    if (!line)
        return defaultValue;
    QString value = line->value;
    // Only a matching pair is stripped: "'Familie Meier'" reads as Familie Meier, while "'" or
    // "'a\"" stay as they are; writeString() adds no quotes.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('\'') || first == QLatin1Char('"')) && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    return value;
}

int TIniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const QString text = readString(section, key, QString()).trimmed();
    bool ok = false;
    int value = 0;
    // "$1F" and "0x1F" both give 31, and "31" is read as decimal; the empty text of a missing key
    // fails toInt and yields the default.
    if (text.startsWith(QLatin1Char('$')))
        value = text.mid(1).toInt(&ok, 16);
    else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool TIniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    const QString text = readString(section, key, QString()).trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // When the value is neither word it must be an integer, so "yes" gives the default and "2"
    // gives true.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double TIniFile::readFloat(const QString &section, const QString &key, double defaultValue) const
{
    QString text = readString(section, key, QString()).trimmed();
    // A decimal comma is accepted: "1,5" gives 1.5, but "1.234,5" becomes "1.234.5" and yields the
    // default.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : defaultValue;
}

void TIniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    Q_ASSERT(!key.isEmpty());
    // A value is one line; a line break would end it in the file.
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    TSection *s = findSection(section);
    // A new section is appended after the last one; a key already present keeps its place, and
    // only its first occurrence is changed.
    if (!s) {
        m_sections.append({section, {}});
        s = &m_sections.last();
    }
    for (TLine &l : s->lines) {
        if (!l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0) {
            l.value = clean;
            return;
        }
    }
    s->lines.append({key, clean});
}

void TIniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void TIniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? u"1"_s : u"0"_s);
}

bool TIniFile::sectionExists(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool TIniFile::valueExists(const QString &section, const QString &key) const
{
    return findKey(section, key) != nullptr;
}

QStringList TIniFile::sections() const
{
    QStringList names;
    for (const TSection &s : m_sections)
        if (!s.name.isEmpty())
            names << s.name;
    return names;
}

QStringList TIniFile::keys(const QString &section) const
{
    QStringList names;
    if (const TSection *s = findSection(section))
        for (const TLine &l : s->lines)
            if (!l.key.isEmpty())
                names << l.key;
    return names;
}

void TIniFile::eraseSection(const QString &section)
{
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        // Named sections are unique, because parse() and writeString() merge by name, so removing
        // the first match is enough; the unnamed first section is never erased.
        if (!m_sections[i].name.isEmpty() && m_sections[i].name.compare(section, Qt::CaseInsensitive) == 0) {
            m_sections.removeAt(i);
            return;
        }
    }
}

void TIniFile::deleteKey(const QString &section, const QString &key)
{
    TSection *s = findSection(section);
    if (!s)
        return;
    // Every line with the key is removed here, whereas writeString() changes only one line.
    s->lines.removeIf([&](const TLine &l) {
        return !l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0;
    });
}

bool TIniFile::updateFile()
{
    QByteArray bytes;
    bool first = true;
    for (const TSection &s : std::as_const(m_sections)) {
        if (!first)
            bytes += '\n';
        first = false;
        if (!s.name.isEmpty())
            bytes += '[' + s.name.toUtf8() + "]\n";
        for (const TLine &l : s.lines)
            bytes += (l.key.isEmpty() ? l.value.toUtf8() : l.key.toUtf8() + '=' + l.value.toUtf8()) + '\n';
    }
    m_error.clear();
    // m_wasRead stays false after a write, so a file that did not exist when read is written on
    // every call, even when nothing changed.
    if (m_wasRead && bytes == m_readBytes)
        return true;
    const TResult<void> written = writeFileSafely(m_fileName, bytes);
    if (written)
        m_readBytes = bytes;
    m_error = written ? QString() : written.error();
    return bool(written);
}
