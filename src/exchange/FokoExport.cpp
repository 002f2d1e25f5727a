/*
 * Turns surname-list rows into fixed-width FOKO lines, writes them with CR LF through a buffered
 * TExportFile, reads FOKO value lists from the program directory, and packages building and
 * writing as a TExportFormat. The flow runs TFokoExport::write → buildSurnameList → writeFokoFile
 * → fokoLine for each row → fixedField for each field. A single TAnsiEncoder is shared across all
 * lines of one file, so the count of replaced characters in the closing message covers the whole
 * file.
 */
#include "exchange/FokoExport.h"
#include "base/ProgramDirectory.h"
#include "base/TextFile.h"
#include "base/TextUtils.h"
#include "base/UserInterface.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

// The fields in file order: the table column (-1: society, -2: member
// number) and the width in bytes.
struct TFokoField
{
    int column;
    int width;
};
constexpr int kSociety = -1;
constexpr int kMember = -2;
// The widths sum to 87 bytes. There are ten ";" separators: none after the last field and none
// between MK and MKZ. 87 + 10 = 97, which equals kFokoLineBytes. Row column 4 does not appear
// here, so it is never written.
constexpr TFokoField kFields[] = {
    {kSociety, 3}, {kMember, 4}, {0, 32}, {5, 2}, {6, 3}, {7, 6}, {1, 24}, {8, 3}, {9, 1}, {10, 1}, {2, 4}, {3, 4},
};

QByteArray fixedField(const QString &value, int width, TAnsiEncoder &encoder)
{
    QString text = value;
    // CR LF is turned into one blank first, so a Windows line break becomes a single blank rather
    // than two. A lone CR or LF is then replaced in the loop.
    text.replace(u"\r\n"_s, u" "_s);
    for (QChar &c : text) {
        if (c == u';')
            c = u',';
        else if (c == u'\r' || c == u'\n')
            c = u' ';
    }
    // The cut happens after encoding, so the width counts bytes. For example, "Müller" in a
    // 32-byte field encodes to 6 bytes and gets 26 blanks of padding.
    QByteArray bytes = encoder.encode(text).left(width);
    return bytes + QByteArray(width - bytes.size(), ' ');
}

} // namespace

QByteArray fokoLine(const QStringList &row, const QString &society, const QString &memberNumber,
                    TAnsiEncoder &encoder)
{
    QByteArray line;
    line.reserve(kFokoLineBytes);
    for (size_t i = 0; i < std::size(kFields); ++i) {
        const TFokoField &f = kFields[i];
        // Only society and member number come from the arguments. QStringList::value returns an
        // empty string for a missing column, so a short row gives all-blank fields instead of
        // failing.
        const QString value = f.column == kSociety ? society : f.column == kMember ? memberNumber : row.value(f.column);
        line += fixedField(value, f.width, encoder);
        // MK and MKZ form one field.
        if (i + 1 < std::size(kFields) && f.column != 9)
            line += ';';
    }
    // Checks that the field table and the separator rule still add up to the 97-byte layout.
    Q_ASSERT(line.size() == kFokoLineBytes);
    return line;
}

TResult<QString> writeFokoFile(const QString &path, const std::vector<QStringList> &rows, const QString &gvText,
                               const QString &memberNumber)
{
    // The warning tests the trimmed, NFC-normalised length against 4. The cut itself is done in
    // fixedField, which counts encoded bytes.
    if (memberNumber.trimmed().normalized(QString::NormalizationForm_C).size() > 4)
        userInterface().warningBox(u"Die Mitgliedsnummer ist länger als 4 Zeichen und wird gekürzt."_s);
    const QString society = firstWord(gvText);
    TAnsiEncoder encoder;
    TExportFile file(path);
    if (!file.open())
        return resultError(file.errorText());
    for (const QStringList &row : rows)
        file.write(fokoLine(row, society, memberNumber.trimmed(), encoder) + "\r\n");
    const TResult<void> written = file.commit();
    if (!written)
        return resultError(written.error());
    QString message = u"FOKO-Datei %1 wurde erstellt."_s.arg(QDir::toNativeSeparators(path));
    // The notice is appended only when at least one character was replaced anywhere in the file.
    if (encoder.replaced() > 0)
        message += u"\n"_s + replacedCharactersNotice(encoder.replaced());
    return message;
}

TResult<QStringList> fokoValueList(const QString &fileName)
{
    // The file name is matched in the program directory without regard to letter case. A read
    // failure reports the path that was looked up.
    const QString path = findFileIgnoringCase(programDirectory(), fileName);
    bool ok = false;
    const QStringList lines = readTextLines(path, &ok);
    if (!ok)
        return resultError(u"Die Datei \"%1\" konnte nicht gelesen werden."_s.arg(QDir::toNativeSeparators(path)));
    QStringList values;
    for (const QString &line : lines)
        if (!line.trimmed().isEmpty())
            values << line.trimmed();
    return values;
}

TFokoExport::TFokoExport(const TSurnameListOptions &list, const QString &path, const QString &gvText,
                         const QString &memberNumber)
    : m_list(list), m_path(path), m_gv(gvText), m_mnr(memberNumber)
{
    // The kind is forced to Foko regardless of what the caller's options held.
    m_list.kind = TSurnameListKind::Foko;
}

TResult<TExportDone> TFokoExport::write(TAhnenDB &db)
{
    TSurnameBuild build = buildSurnameList(db, m_list);
    // A build error takes precedence over a stop. A stopped build returns cancelled with no files
    // and an empty message, and nothing is written.
    if (!build.error.isEmpty())
        return resultError(build.error);
    TExportDone done;
    if (build.stopped) {
        done.cancelled = true;
        return done;
    }
    const TResult<QString> written = writeFokoFile(m_path, build.rows, m_gv, m_mnr);
    if (!written)
        return resultError(written.error());
    done.files << m_path;
    done.message = *written;
    return done;
}
