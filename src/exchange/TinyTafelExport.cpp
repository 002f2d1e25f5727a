/*
 * Builds Tiny Tafel surname files. tinyTafelSoundex codes each surname. writeTinyTafelFile turns
 * the surname table's rows and the researcher's details into header lines, one data line per row
 * and a closing date line. It encodes each line and finishes the file with a single commit. The
 * command-line export object forces the list kind to Tiny Tafel, gets the rows from
 * buildSurnameList, and passes them with today's date to writeTinyTafelFile.
 */
#include "exchange/TinyTafelExport.h"
#include "gedcom/GedExporter.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

// Upper bound for a header value after trimming, which keeps it below the format's limit of 35.
constexpr int kHeaderChars = 34;

// The Soundex class of an upper-case letter A–Z; 0 for vowels, Y, H and W.
char soundexClass(char16_t c)
{
    // Vowels and Y return 0, which tinyTafelSoundex treats as a separator. H and W also return 0
    // here, but they are filtered out before this call.
    switch (c) {
    case u'B': case u'F': case u'P': case u'V':
        return '1';
    case u'C': case u'G': case u'J': case u'K': case u'Q': case u'S': case u'X': case u'Z':
        return '2';
    case u'D': case u'T':
        return '3';
    case u'L':
        return '4';
    case u'M': case u'N':
        return '5';
    case u'R':
        return '6';
    default:
        return 0;
    }
}

// The letters A–Z of `name`: accents and umlauts dropped; the letters that
// have no decomposition as what they are read as ("ß" S, "Ł" L, "Ø" O,
// "Đ" D, "Æ" AE, "Œ" OE).
QString baseLetters(const QString &name)
{
    QString letters;
    // Compatibility decomposition splits "Ö" into O plus a combining mark, and the mark then fails
    // the A–Z test and is dropped. Letters such as "ß" or "Ł" have no decomposition and are caught
    // by the explicit cases below.
    const QString decomposed = name.normalized(QString::NormalizationForm_KD);
    for (const QChar c : decomposed) {
        const char16_t u = c.toUpper().unicode();
        if (u >= u'A' && u <= u'Z')
            letters += QChar(u);
        else if (c == u'ß' || u == u'ẞ')
            letters += u'S';
        else if (u == u'Ł')
            letters += u'L';
        else if (u == u'Ø')
            letters += u'O';
        else if (u == u'Đ')
            letters += u'D';
        else if (u == u'Æ')
            letters += u"AE"_s;
        else if (u == u'Œ')
            letters += u"OE"_s;
    }
    return letters;
}

QString tinyValue(QString value)
{
    // Slash and backslash delimit the two places in a data line, so they cannot stay inside a
    // value: "Bonn/Rhein" becomes "Bonn-Rhein".
    value.replace(u'/', u'-');
    value.replace(u'\\', u'-');
    return value;
}

QString yearOrUnknown(const QString &year)
{
    return year.isEmpty() ? u"????"_s : year;
}

} // namespace

QString tinyTafelSoundex(const QString &surname)
{
    const QString letters = baseLetters(surname);
    if (letters.isEmpty())
        return u"0000"_s;
    // The first letter is kept as it is, but its class seeds previous, so a following letter of
    // the same class adds no digit. "Pfister": F shares P's class 1, so the result is P236.
    QString code(letters.at(0));
    char previous = soundexClass(letters.at(0).unicode());
    for (qsizetype i = 1; i < letters.size() && code.size() < 4; ++i) {
        const char16_t c = letters.at(i).unicode();
        if (c == u'H' || c == u'W')
            continue;   // neither coded nor separating
        const char cls = soundexClass(c);
        if (cls != 0 && cls != previous)
            code += QChar(char16_t(cls));
        // Updating previous also for vowels (class 0) lets a vowel separate two equal classes. H
        // and W, skipped above, leave previous untouched. "Öhler": letters OHLER, H skipped, L
        // adds 4, E resets, R adds 6, result O460.
        previous = cls;
    }
    // Codes with fewer than three digits are padded with zeros, e.g. "Lee" gives L000.
    return code.leftJustified(4, u'0');
}

TResult<QString> writeTinyTafelFile(const QString &path, const std::vector<QStringList> &rows,
                                    const TBenutzerSettings &researcher, const QDate &today)
{
    QStringList lines;
    // Adds one tagged header line; values that are empty after trimming are skipped. A value cut
    // to kHeaderChars is trimmed again so the cut leaves no trailing blank.
    const auto header = [&lines](QChar tag, const QString &value) {
        const QString trimmed = value.trimmed();
        if (!trimmed.isEmpty())
            lines << QString(tag) + u' ' + trimmed.left(kHeaderChars).trimmed();
    };
    header(u'N', researcher.Name);
    for (const QString &line : researcher.Adresse)
        header(u'A', line);
    header(u'T', researcher.Telefon);
    for (const QString &line : researcher.Mail)
        header(u'S', line);
    // The program line is written unconditionally, after the sender lines and before the text
    // lines.
    lines << u"F Kinlore 2.1"_s;
    for (const QString &line : researcher.tinyText)
        header(u'R', line);
    // Every row yields exactly one data line below, so this count matches the lines that follow.
    lines << u"Z "_s + QString::number(rows.size());
    for (const QStringList &row : rows) {
        QString line = tinyValue(row.value(1)) + u' ' + yearOrUnknown(tinyValue(row.value(2))) + u':'
                       + yearOrUnknown(tinyValue(row.value(3))) + u' ' + tinyValue(row.value(0));
        if (!row.value(4).isEmpty())
            line += u'\\' + tinyValue(row.value(4));
        if (!row.value(5).isEmpty())
            line += u'/' + tinyValue(row.value(5));
        lines << line;
    }
    lines << u"W "_s + gedDateText(genDateFromParts(today.day(), today.month(), today.year()), 0);

    TAnsiEncoder encoder;
    TExportFile file(path);
    // If the open fails, nothing has been written and the file's error text becomes the result.
    if (!file.open())
        return resultError(file.errorText());
    for (const QString &line : lines)
        file.write(encoder.encode(line) + "\r\n");
    // The commit completes the write; if it fails, its error becomes the result and no success
    // message is built.
    const TResult<void> written = file.commit();
    if (!written)
        return resultError(written.error());
    QString message = u"Tiny-Tafel-Datei %1 wurde erstellt."_s.arg(QDir::toNativeSeparators(path));
    if (encoder.replaced() > 0)
        message += u"\n"_s + replacedCharactersNotice(encoder.replaced());
    return message;
}

TTinyTafelExport::TTinyTafelExport(const TSurnameListOptions &list, const QString &path,
                                   const TBenutzerSettings &researcher)
    : m_list(list), m_path(path), m_researcher(researcher)
{
    // The kind is forced here, so options naming another list kind still yield the seven columns
    // that writeTinyTafelFile reads.
    m_list.kind = TSurnameListKind::TinyTafel;
}

TResult<TExportDone> TTinyTafelExport::write(TAhnenDB &db)
{
    const TSurnameBuild build = buildSurnameList(db, m_list);
    if (!build.error.isEmpty())
        return resultError(build.error);
    TExportDone done;
    // A build stopped by the user writes no file and reports cancelled with an empty file list.
    if (build.stopped) {
        done.cancelled = true;
        return done;
    }
    // The date line carries the date at the moment of writing.
    const TResult<QString> written = writeTinyTafelFile(m_path, build.rows, m_researcher, QDate::currentDate());
    if (!written)
        return resultError(written.error());
    done.files << m_path;
    done.message = *written;
    return done;
}
