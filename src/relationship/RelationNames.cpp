/*
 * Supplies and applies the relationship-name rules. It generates the 267 default rule lines from
 * level prefixes and a fixed sibling table, chooses where the rules file lives, writes that file
 * as UTF-8 and reads it back with a Windows-1252 fallback, and parses lines into blank-padded
 * pattern/replacement pairs. TRelationNames::loadRules ties these together: it writes the default
 * file when none exists, then reads and parses it. translate then rewrites a chain of basic terms
 * by applying the first matching rule again and again. It remembers which patterns were found
 * absent, so most steps search only around the last replacement.
 */
#include "relationship/RelationNames.h"
#include "base/DisplayLocale.h"
#include "base/SafeFile.h"

#include "base/UserInterface.h"
#include "base/UserInterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTextStream>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The level prefix of the generated rules: "", "Ur-", "2xUr-" … "12xUr-".
QString levelPrefix(int n)
{
    // Example: n = 0 gives the empty prefix, n = 1 "Ur-", n = 2 "2xUr-"; the rule generators call
    // this with n up to 12.
    if (n == 0)
        return QString();
    if (n == 1)
        return u"Ur-"_s;
    return QString::number(n) + u"xUr-"_s;
}

// Writes eight rules per level, for levels 11 down to 0 (96 lines). Each rule rises one level,
// e.g. at n = 0 "Vater von Grossvater = Ur-Grossvater".
void appendAncestorRules(QStringList &lines)
{
    for (int n = 11; n >= 0; --n) {
        const QString a = levelPrefix(n);
        const QString b = levelPrefix(n + 1);
        // The old default file wrote two lines of each group without the
        // blank before "="; kept so that the written file stays the same.
        const QString tight = n >= 2 ? u"= "_s : u" = "_s;
        // parseRelationRules trims both sides of the first "=", so the tight form parses to the
        // same rule as the spaced one.
        lines << a + u"Grossvater von Vater"_s + tight + b + u"Grossvater"_s
              << a + u"Grossvater von Mutter = "_s + b + u"Grossvater"_s
              << a + u"Grossmutter von Vater = "_s + b + u"Grossmutter"_s
              << a + u"Grossmutter von Mutter = "_s + b + u"Grossmutter"_s
              << u"Vater von "_s + a + u"Grossvater"_s + tight + b + u"Grossvater"_s
              << u"Vater von "_s + a + u"Grossmutter = "_s + b + u"Grossvater"_s
              << u"Mutter von "_s + a + u"Grossvater = "_s + b + u"Grossmutter"_s
              << u"Mutter von "_s + a + u"Grossmutter = "_s + b + u"Grossmutter"_s;
    }
}

void appendDescendantRules(QStringList &lines)
{
    // Same scheme for descendants: eight lines per level, levels 11 down to 0 (96 lines), each
    // rising one level, e.g. n = 1 gives "Ur-Enkel von Sohn = 2xUr-Enkel".
    for (int n = 11; n >= 0; --n) {
        const QString a = levelPrefix(n);
        const QString b = levelPrefix(n + 1);
        // With the empty prefix the general branch would produce the same four rules; this branch
        // differs only in line order, writing both Enkel lines before both Enkelin lines.
        if (n == 0) {
            lines << u"Enkel von Sohn = Ur-Enkel"_s << u"Enkel von Tochter = Ur-Enkel"_s
                  << u"Enkelin von Sohn = Ur-Enkelin"_s << u"Enkelin von Tochter = Ur-Enkelin"_s;
        } else {
            lines << a + u"Enkel von Sohn = "_s + b + u"Enkel"_s
                  << a + u"Enkelin von Sohn = "_s + b + u"Enkelin"_s
                  << a + u"Enkel von Tochter = "_s + b + u"Enkel"_s
                  << a + u"Enkelin von Tochter = "_s + b + u"Enkelin"_s;
        }
        lines << u"Sohn von "_s + a + u"Enkel = "_s + b + u"Enkel"_s
              << u"Sohn von "_s + a + u"Enkelin = "_s + b + u"Enkel"_s
              << u"Tochter von "_s + a + u"Enkel = "_s + b + u"Enkelin"_s
              << u"Tochter von "_s + a + u"Enkelin = "_s + b + u"Enkelin"_s;
    }
}

// The 39 fixed rules that follow the grandchild rules in the default list. translate tries rules
// in list order, so their position in defaultRelationRuleLines matters.
const char16_t *const kSiblingRules[] = {
    u"Sohn von Mutter = Bruder",
    u"Sohn von Vater = Bruder",
    u"Tochter von Mutter = Schwester",
    u"Tochter von Vater = Schwester",
    u"Schwester von Mutter = Tante",
    u"Schwester von Vater = Tante",
    u"Bruder von Mutter = Onkel",
    u"Bruder von Vater = Onkel",
    u"Tochter von Grossvater = Tante",
    u"Tochter von Grossmutter = Tante",
    u"Sohn von Grossvater = Onkel",
    u"Sohn von Grossmutter = Onkel",
    u"Schwester von Grossmutter = Grosstante",
    u"Schwester von Grossvater = Grosstante",
    u"Bruder von Grossmutter = Grossonkel",
    u"Bruder von Grossvater = Grossonkel",
    u"Sohn von Bruder = Neffe",
    u"Sohn von Schwester = Neffe",
    u"Enkelin von Vater = Nichte",
    u"Enkelin von Mutter = Nichte",
    u"Neffe von Ehemann = Neffe",
    u"Neffe von Ehefrau = Neffe",
    u"Nichte von Ehemann = Nichte",
    u"Nichte von Ehefrau = Nichte",
    u"Enkel von Vater = Neffe",
    u"Enkel von Mutter = Neffe",
    u"Enkel von Bruder = Grossneffe",
    u"Enkel von Schwester = Grossneffe",
    u"Enkelin von Schwester = Grossnichte",
    u"Ehemann von Schwester = Schwager",
    u"Ehefrau von Bruder = Schwägerin",
    u"Ehemann von Tante = Onkel",
    u"Ehefrau von Onkel = Tante",
    u"Schwester von Ehemann = Schwägerin",
    u"Bruder von Ehefrau = Schwager",
    u"Enkelin von Grossmutter = Cousine",
    u"Enkelin von Grossvater = Cousine",
    u"Enkel von Grossmutter = Cousin",
    u"Enkel von Grossvater = Cousin",
};

void appendCousinRules(QStringList &lines)
{
    // Levels 1 to 7, four lines each (28), with degree n + 1; n = 1 yields e.g. "Ur-Enkelin von
    // Ur-Grossmutter = Cousine,2.Grades".
    for (int n = 1; n <= 7; ++n) {
        const QString a = levelPrefix(n);
        const QString degree = QString::number(n + 1) + u".Grades"_s;
        lines << a + u"Enkelin von "_s + a + u"Grossmutter = Cousine,"_s + degree
              << a + u"Enkelin von "_s + a + u"Grossvater = Cousine,"_s + degree
              << a + u"Enkel von "_s + a + u"Grossmutter = Cousin,"_s + degree
              << a + u"Enkel von "_s + a + u"Grossvater = Cousin,"_s + degree;
    }
}

// Bytes 0x80-0x9F of Windows-1252; the rest of the code page is Latin-1.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Decodes the whole buffer as UTF-8 and rebuilds it byte by byte as Windows-1252 only when the
// decoder reports an error, one character per byte. Example: a lone byte 0xE4 is invalid UTF-8, so
// the fallback runs and that byte becomes U+00E4; bytes 0x80 to 0x9F are looked up in kCp1252High
// instead.
QString decodeText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // The fallback applies to the whole file, not just to the bytes that failed.
    text.clear();
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text.append(b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(char16_t(b)));
    }
    return text;
}

} // namespace

QString relationRulesFilePath(const QString &programDirectory, const QString &configDirectory)
{
    // A program directory that does not exist, or is not a directory, also leads to
    // configDirectory.
    const QFileInfo program(programDirectory);
    const QString directory = program.isDir() && program.isWritable() ? programDirectory : configDirectory;
    return QDir(directory).filePath(kRelationRulesFileName);
}

QString relationRulesFilePath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The config directory need not exist yet; writeRulesFile creates it before writing.
    return relationRulesFilePath(QCoreApplication::applicationDirPath(), QDir(config).filePath(u"Kinlore"_s));
}

QStringList defaultRelationRuleLines()
{
    QStringList lines;
    // Block order: generated ancestor rules, four grandparent basics, generated descendant rules,
    // four grandchild basics, the sibling table, the cousin rules: 96 + 4 + 96 + 4 + 39 + 28 =
    // 267, which the assert checks.
    lines.reserve(267);
    appendAncestorRules(lines);
    lines << u"Vater von Vater = Grossvater"_s << u"Vater von Mutter = Grossvater"_s
          << u"Mutter von Vater = Grossmutter"_s << u"Mutter von Mutter = Grossmutter"_s;
    appendDescendantRules(lines);
    lines << u"Sohn von Sohn = Enkel"_s << u"Sohn von Tochter = Enkel"_s
          << u"Tochter von Sohn = Enkelin"_s << u"Tochter von Tochter = Enkelin"_s;
    for (const char16_t *rule : kSiblingRules)
        lines << QString::fromUtf16(rule);
    appendCousinRules(lines);
    Q_ASSERT(lines.size() == 267);
    return lines;
}

bool writeRulesFile(const QString &fileName, const QStringList &lines)
{
    // Creates the directory chain first; its result is not checked, because a failed write reports
    // the failure anyway.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + '\n';
    return bool(writeFileSafely(fileName, bytes));
}

bool writeDefaultRules(const QString &fileName)
{
    if (writeRulesFile(fileName, defaultRelationRuleLines()))
        return true;
    userInterface().errorBox(u"Datei "_s + fileName + u" existiert und kann auch nicht erzeugt werden."_s);
    return false;
}

QStringList readRulesFile(const QString &fileName, QString *error)
{
    QFile file(fileName);
    // error is filled only when the caller passes a pointer; without one, an unreadable file and
    // an empty file both give an empty list.
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = u"Datei "_s + fileName + u" kann nicht gelesen werden: "_s + file.errorString();
        return {};
    }
    // Splitting on \n and chopping one \r per line reads CRLF and LF files alike.
    QStringList lines = decodeText(file.readAll()).split(u'\n');
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    // Only one trailing empty line is removed, and an empty file yields an empty list with no
    // error.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QList<TRelationTranslation> parseRelationRules(const QStringList &lines)
{
    QList<TRelationTranslation> rules;
    for (const QString &line : lines) {
        // Only the first "=" splits, so "a = b = c" gives pattern " a " and replacement " b = c ".
        // A line that starts with "=" gives a pattern of two blanks, not an empty one.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        rules.append({u' ' + line.left(eq).trimmed() + u' ', u' ' + line.mid(eq + 1).trimmed() + u' '});
    }
    return rules;
}

bool TRelationNames::loadRules(const QString &fileName)
{
    // Cleared first, so the list stays empty on any failure below.
    m_rules.clear();
    // The result is not used. If writing fails, writeDefaultRules shows its box, then the read
    // below fails as well and shows a second one.
    if (!QFileInfo::exists(fileName))
        writeDefaultRules(fileName);
    QString error;
    const QStringList lines = readRulesFile(fileName, &error);
    if (!error.isEmpty()) {
        userInterface().errorBox(error);
        return false;
    }
    m_rules = parseRelationRules(lines);
    return true;
}

QString TRelationNames::translate(const QString &input, TUserInterface *progress, TEnd *end) const
{
    if (end)
        *end = TEnd::Complete;
    QString text = input;
    // Each step needs the first rule whose pattern occurs anywhere in the
    // text. Searching the whole text for every rule makes a growing text
    // (a rule that holds its own pattern) cost rules x length per step, so
    // the walk remembers which patterns it found absent:
    //   absent[i] true: pattern i does not occur in the text as it was
    //   before the last replacement, so a new occurrence must overlap the
    //   replaced span [changeFrom, changeTo), and only that span is searched.
    // The result is the same as searching the whole text for every rule.
    std::vector<char> absent(size_t(m_rules.size()), 0);
    qsizetype changeFrom = 0;
    qsizetype changeTo = 0;
    int count = 0;
    for (;;) {
        int hit = -1;
        qsizetype at = -1;
        for (int i = 0; i < m_rules.size() && hit < 0; ++i) {
            const QString &pattern = m_rules[i].pattern;
            // Parsed patterns hold at least two blanks, so an empty pattern can only come through
            // setRules; it is marked absent and never matches.
            if (pattern.isEmpty()) {
                absent[size_t(i)] = 1;
                continue;
            }
            if (absent[size_t(i)]) {
                // Worked example: pattern length 5 and replacement span [10, 14) give the window
                // [6, 18). Occurrences starting at 6 or 13 are the outermost ones that still touch
                // the span. A window shorter than the pattern cannot hold it, so it is not
                // searched.
                const qsizetype from = std::max<qsizetype>(0, changeFrom - pattern.size() + 1);
                const qsizetype to = std::min(text.size(), changeTo + pattern.size() - 1);
                const qsizetype found = to - from >= pattern.size()
                                            ? QStringView(text).mid(from, to - from).indexOf(pattern)
                                            : -1;
                at = found >= 0 ? from + found : -1;
            } else {
                at = text.indexOf(pattern);
            }
            if (at >= 0)
                hit = i;
            else
                absent[size_t(i)] = 1;
        }
        if (hit < 0)
            break;
        const TRelationTranslation &rule = m_rules[hit];
        // Each step replaces only the first occurrence of the chosen pattern; later occurrences
        // are handled in later steps.
        text.replace(at, rule.pattern.size(), rule.replacement);
        // The span covers the inserted replacement; windowed searches in the next step are placed
        // around it.
        changeFrom = at;
        changeTo = at + rule.replacement.size();
        // Rules from `hit` on were not checked against this replacement.
        std::fill(absent.begin() + hit, absent.end(), 0);
        ++count;
        if (progress)
            progress->showStatus(countText(count) + u" Bezeichnung(en) ersetzt."_s);
        // The limit is checked before stepProgress, so the 10000th replacement ends with
        // LimitReached and the stop request is not asked for.
        if (count >= kMaxReplacements) {
            if (end)
                *end = TEnd::LimitReached;
            break;
        }
        // A false from stepProgress ends the walk; the text keeps the replacements made so far.
        if (progress && !progress->stepProgress(count)) {
            if (end)
                *end = TEnd::Stopped;
            break;
        }
    }
    return text;
}
