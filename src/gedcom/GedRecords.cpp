/*
 * Parses GEDCOM lines into TGedEntry values and reads records built from them.
 * TGedEntry::readNext() pulls lines from a TGedLineSource, skips blank ones, numbers them and
 * splits them into level, xref id, tag and value. A bad line is reported to the owning importer
 * instead of stopping the import. TGedObject and the subclasses picked by create() walk a record
 * through cur() and advance(): they read CONC/CONT continuations and event details, and keep
 * unknown subtrees as record comments. Header and submitter records write their fields into the
 * importer's file info lines. A handler's exception becomes a message unless isSystemFailure()
 * says it must end the run.
 */
#include "gedcom/GedRecords.h"
#include "base/KinloreError.h"

#include "gedcom/GedDate.h"
#include "gedcom/GedImporter.h"
#include "gedcom/GedLineSource.h"
#include "base/UserInterface.h"

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The first blank or tab at or after `from`; -1 when there is none.
qsizetype nextBlank(const QString &s, qsizetype from)
{
    for (qsizetype i = from; i < s.size(); ++i)
        if (isBlank(s[i]))
            return i;
    return -1;
}

qsizetype skipBlanks(const QString &s, qsizetype from)
{
    while (from < s.size() && isBlank(s[from]))
        ++from;
    return from;
}

// Tags compare without regard to case; most files write them in upper
// case already, which costs no copy here.
QString upperTag(QString tag)
{
    // A tag with no lower-case character is returned as it came.
    for (const QChar c : std::as_const(tag))
        if (c.isLower())
            return tag.toUpper();
    return tag;
}

QString unescapeAt(const QString &s)
{
    // GEDCOM writes a literal "@" in a value as "@@".
    if (!s.contains(u"@@"))
        return s;
    QString out = s;
    out.replace(u"@@"_s, u"@"_s);
    return out;
}

} // namespace

QString chopTrailingBlanks(QString s)
{
    // Only spaces and tabs are removed, unlike trimmed(), which also removes other white space.
    qsizetype n = s.size();
    while (n > 0 && isBlank(s[n - 1]))
        --n;
    s.truncate(n);
    return s;
}

// ---------------------------------------------------------------- TGedEntry

void TGedEntry::readNext(TGedLineSource &source)
{
    QString line;
    for (;;) {
        // At the end of the file level -1 lies below every parsed level (those are never
        // negative), so every loop of the form cur().level > n stops.
        if (!source.readLine(line)) {
            rawLine.clear();
            level = -1;
            xrefId.clear();
            tag.clear();
            value.clear();
            untrimmedValue.clear();
            return;
        }
        if (skipBlanks(line, 0) == line.size())
            continue;   // blank lines are not counted
        // Numbers skip blank lines, so they can differ from an editor's line numbers when the file
        // has blank lines.
        lineNumber = ++m_owner.lineCounter;
        if (line.contains(QChar(0))) {
            line.remove(QChar(0));
            m_owner.addMessage(u"Zeile %1: NUL-Zeichen entfernt."_s.arg(lineNumber));
        }
        QString error;
        if (parse(line, &error)) {
            const int written = level;
            level = m_owner.nestLevel(written);
            if (written > m_owner.previousWrittenLevel() + 1)
                m_owner.addMessage(u"Zeile %1: Stufe %2 folgt auf Stufe %3; als Stufe %4 gelesen."_s.arg(lineNumber)
                                       .arg(written)
                                       .arg(m_owner.previousWrittenLevel())
                                       .arg(level));
            // The level the file wrote is remembered, not the adjusted one, so the next jump is
            // measured against the file's own numbers.
            m_owner.setPreviousWrittenLevel(written);
            return;
        }
        // A bad line never ends the import: only the end of the file does.
        m_owner.addMessage(error);
    }
}

bool TGedEntry::parse(const QString &line, QString *error)
{
    rawLine = line;
    xrefId.clear();
    tag.clear();
    value.clear();
    untrimmedValue.clear();
    const qsizetype start = skipBlanks(line, 0);
    const qsizetype blank = nextBlank(line, start);
    const QString trimmed = line.trimmed();
    // A line needs a blank with something after it: "0" and "0 " are both rejected.
    if (blank < 0 || skipBlanks(line, blank) == line.size()) {
        *error = u"Zeile "_s + QString::number(lineNumber) + u" enthält kein Leerzeichen und wird übersprungen: \""_s
                 + trimmed + u'"';
        return false;
    }
    bool ok = false;
    const int parsedLevel = QStringView(line).mid(start, blank - start).toInt(&ok, 10);
    // toInt() accepts "+1", but the first character must be a digit, so "+1 NAME" is rejected as
    // well.
    if (!ok || parsedLevel < 0 || !line[start].isDigit()) {
        // The text has three n: kept exactly as users and tools know it.
        *error = u"Zeile "_s + QString::number(lineNumber) + u" beginnnt nicht mit einer Zahl: \""_s
                 + trimmed + u'"';
        return false;
    }
    level = parsedLevel;
    qsizetype pos = skipBlanks(line, blank);
    // pos is inside the line here, because the check above found a non-blank after the level.
    if (line[pos] == u'@') {
        const qsizetype close = line.indexOf(u'@', pos + 1);
        if (close < 0) {
            // An unclosed xref takes the rest of the line, so "0 @I1" gives xref "I1" and an empty
            // tag.
            xrefId = line.mid(pos + 1).trimmed();
            pos = line.size();
        } else {
            xrefId = line.mid(pos + 1, close - pos - 1);
            pos = skipBlanks(line, close + 1);
        }
    }
    const qsizetype tagEnd = nextBlank(line, pos);
    // A tag with nothing after it keeps value and untrimmedValue empty.
    if (tagEnd < 0 || skipBlanks(line, tagEnd) == line.size()) {
        tag = upperTag(chopTrailingBlanks(line.mid(pos)));
        return true;
    }
    tag = upperTag(line.mid(pos, tagEnd - pos));
    // Exactly one delimiter; further blanks belong to the value. This matters
    // for CONC, where a writer may split right before a blank.
    untrimmedValue = unescapeAt(line.mid(tagEnd + 1));
    value = untrimmedValue.trimmed();
    return true;
}

QString TGedEntry::reportText() const
{
    return u"Zeile "_s + QString::number(lineNumber) + u": level="_s + QString::number(level)
           + u", xRefId="_s + xrefId + u", tag="_s + tag + u", value="_s + value;
}

void TGedEntry::report() const
{
    m_owner.addDetail(reportText());
}

bool TGedEntry::valueIsPointer() const
{
    // "@I1@" is a pointer; "@@" is too short, and "@a@b@" fails because an inner "@" comes before
    // the last one.
    return value.size() >= 3 && value.startsWith(u'@') && value.endsWith(u'@')
           && value.indexOf(u'@', 1) == value.size() - 1;
}

// ---------------------------------------------------------------- TagTitleMemory

QStringList &TagTitleMemory::tags()
{
    // Program-wide lists shared by all records; tags() and titles() are appended together, so
    // equal indexes belong together.
    static QStringList list;
    return list;
}

QStringList &TagTitleMemory::titles()
{
    static QStringList list;
    return list;
}

// ---------------------------------------------------------------- TGedObject

TGedObject::TGedObject(TGedImporter &owner, std::unique_ptr<TGedEntry> first)
    : m_owner(owner), m_first(std::move(first)), m_next(std::make_unique<TGedEntry>(owner)),
      m_handlerLine(m_first->lineNumber)
{
}

TGedObject::~TGedObject() = default;

std::unique_ptr<TGedObject> TGedObject::create(TGedImporter &owner, std::unique_ptr<TGedEntry> first)
{
    // The tag is copied because `first` is moved into the new object.
    const QString tag = first->tag;
    if (tag == u"INDI")
        return std::make_unique<TGedIndividual>(owner, std::move(first));
    if (tag == u"FAM")
        return std::make_unique<TGedFamily>(owner, std::move(first));
    if (tag == u"HEAD")
        return std::make_unique<TGedHead>(owner, std::move(first));
    if (tag == u"SUBM")
        return std::make_unique<TGedSubmitter>(owner, std::move(first));
    // Any other tag gets the base object, whose readRecord() reads past the record.
    return std::make_unique<TGedObject>(owner, std::move(first));
}

void TGedObject::readRecord(TGedLineSource &source)
{
    // Lines of a shared record are passed over without a message.
    const bool shared = m_owner.isSharedRecord(*m_first);
    if (m_first->level > 0) {
        m_owner.addMessage(u"Ignoriere Tag "_s + m_first->tag + u" in: "_s);
        m_first->report();
    }
    advance(source);
    // Stops at the next line at the record's level or above, or at the end of the file (level -1).
    while (cur().level > m_first->level) {
        if (!shared) {
            m_owner.addMessage(u"Ignoriere Tag "_s + cur().tag + u" in: "_s);
            cur().report();
        }
        advance(source);
    }
}

void TGedObject::skipBelow(int level, TGedLineSource &source)
{
    while (cur().level > level)
        advance(source);
}

void TGedObject::addCommentLines(QStringList &comment, const QString &text)
{
    if (text.isEmpty())
        return;
    for (const QString &line : text.split(u'\n'))
        comment << chopTrailingBlanks(line);
}

void TGedObject::setColumn(QString &column, const QString &name, int width, const QString &value)
{
    // Width counts QChar units, not bytes.
    if (value.size() <= width) {
        column = value;
        return;
    }
    // A cut ending in blanks is stored without them, as a value read from a
    // file would be.
    column = chopTrailingBlanks(value.left(width));
    m_owner.addMessage(u"Zeile "_s + QString::number(m_handlerLine) + u": Wert für "_s + name
                       + u" auf "_s + QString::number(width) + u" Zeichen gekürzt: \""_s + value + u'"');
    addRecordComment(u"Vollständiger Wert "_s + name + u": "_s + value);
}

QString TGedObject::readContinuedText(TGedLineSource &source)
{
    const int level = cur().level;
    // Only the first value loses its leading blanks; continuation values are taken as they are.
    QString text = cur().untrimmedValue.mid(skipBlanks(cur().untrimmedValue, 0));
    advance(source);
    // Continuations must lie below the starting line; a CONC or CONT at the same level ends the
    // text.
    while (cur().level > level && (cur().tag == u"CONC" || cur().tag == u"CONT")) {
        if (cur().tag == u"CONC") {
            text += cur().untrimmedValue;
        } else {
            // CONT starts a new line after dropping the old line's trailing blanks, while CONC
            // joins directly: "1 NOTE ab" followed by "2 CONC  c" gives "ab c".
            text = chopTrailingBlanks(text);
            text += u'\n' + cur().untrimmedValue;
        }
        advance(source);
    }
    return chopTrailingBlanks(text);
}

QString TGedObject::readNoteText(TGedLineSource &source)
{
    if (cur().valueIsPointer()) {
        const QString text = m_owner.resolveNote(cur().value);
        advance(source);
        return text;
    }
    return readContinuedText(source);
}

QString TGedObject::tagTitle(const QString &tag, const QString &example)
{
    // With titles not requested the tag itself serves as the title.
    if (!m_owner.askForTagTitles())
        return tag;
    const qsizetype known = TagTitleMemory::tags().indexOf(tag);
    if (known >= 0)
        return TagTitleMemory::titles().at(known);
    const std::optional<QString> answer = userInterface().askText(
        u"Benutzerdefinierte Felder benennen"_s,
        u"Name des GEDCOM-Feldes: "_s + tag + u"\nBeispieleintrag: "_s + example
            + u"\nGewünschter benutzerdef. Feldname:"_s,
        tag);
    // A cancelled or empty answer falls back to the tag and is remembered like any other, so the
    // same tag is not asked for again.
    const QString title = answer && !answer->trimmed().isEmpty() ? answer->trimmed() : tag;
    TagTitleMemory::tags() << tag;
    TagTitleMemory::titles() << title;
    return title;
}

QString TGedObject::readEventDetails(TGedLineSource &source, QStringList *typeNames)
{
    const int level = cur().level;
    QStringList pieces;
    const QString own = readContinuedText(source);
    if (!own.isEmpty())
        pieces << own;
    // A line below a detail is a piece of its own, named by its path.
    const std::function<void(const QString &)> addDeeper = [&](const QString &path) {
        const int deeper = cur().level;
        const QString tag = cur().tag;
        const QString text = tag == u"NOTE" ? readNoteText(source) : readContinuedText(source);
        pieces << appendedText(path, tag == u"SOUR" ? m_owner.resolveSource(text) : text);
        readChildren(deeper, path, source, [&] { addDeeper(gedPath(path, cur().tag)); });
    };
    readChildren(level, QString(), source, [&] {
        const QString tag = cur().tag;
        const int childLevel = cur().level;
        const QString text = tag == u"NOTE" ? readNoteText(source) : readContinuedText(source);
        // With typeNames given, TYPE values go there and not into the text; without it TYPE is
        // handled like any other tag.
        if (typeNames && tag == u"TYPE")
            *typeNames << tagTitle(text, text);
        else if (tag == u"DATE")
            pieces << u"Datum "_s + text;
        else if (tag == u"PLAC")
            pieces << u"Ort "_s + text;
        else if (tag == u"SOUR")
            pieces << appendedText(tagTitle(tag, text), m_owner.resolveSource(text));
        else
            pieces << appendedText(tagTitle(tag, text), text);
        readChildren(childLevel, tag, source, [&] { addDeeper(gedPath(tag, cur().tag)); });
    });
    // For example DATE 1900 and PLAC Berlin give "Datum 1900, Ort Berlin".
    return pieces.join(u", "_s);
}

QString gedPath(const QString &path, const QString &tag)
{
    // gedPath("BIRT", "DATE") gives "BIRT.DATE"; an empty path gives the tag alone.
    return path.isEmpty() ? tag : path + u'.' + tag;
}

void TGedObject::keepAsComment(const QString &path, TGedLineSource &source, bool ownLine)
{
    const int level = cur().level;
    QString text;
    if (cur().valueIsPointer() && cur().tag == u"NOTE") {
        text = readNoteText(source);
    } else if (cur().valueIsPointer() && cur().tag == u"SOUR") {
        text = m_owner.resolveSource(cur().value);
        advance(source);
    } else if (cur().valueIsPointer() && cur().tag == u"OBJE" && m_owner.mediaRecord(cur().value)) {
        text = m_owner.mediaRecord(cur().value)->file;
        advance(source);
    } else {
        text = readContinuedText(source);
    }
    // A line without a value that has lower lines is named by their paths.
    if (ownLine || !text.isEmpty() || cur().level <= level)
        addRecordComment(path + u": "_s + text);
    readChildren(level, path, source, [&] { keepAsComment(gedPath(path, cur().tag), source); });
}

void TGedObject::keepUnknown(const QString &parentPath, TGedLineSource &source)
{
    m_owner.addMessage(u"Unbekanntes Tag "_s + cur().tag + u" in "_s + parentPath + u": "_s);
    cur().report();
    keepAsComment(gedPath(parentPath, cur().tag), source);
}

void TGedObject::keepBelow(int level, const QString &path, TGedLineSource &source)
{
    readChildren(level, path, source, [&] { keepUnknown(path, source); });
}

QString TGedObject::readValue(const QString &path, TGedLineSource &source, bool oneLine)
{
    const int level = cur().level;
    QString text = readContinuedText(source);
    // With oneLine set, CONT line breaks become spaces.
    if (oneLine)
        text.replace(u'\n', u' ');
    keepBelow(level, path, source);
    return text;
}

TGedDate TGedObject::readDate(const QString &label)
{
    // The current line is not advanced here; the caller moves on after using the date.
    const TGedDate date = convertGedDate(cur().value);
    if (!date.error.isEmpty()) {
        m_owner.addMessage(date.error + u" in: "_s);
        cur().report();
        addRecordComment(date.error + label);
    } else if (date.dual) {
        // A dual date keeps its written form as a comment beside the converted one.
        addRecordComment(u"Originaldatum"_s + label + u": "_s + cur().value);
    }
    return date;
}

// ---------------------------------------------------------------- header and submitter

void TGedInfoRecord::readInfoLines(const TGedInfoTag *tags, size_t count, TGedLineSource &source,
                                   const std::function<bool(TGedLineSource &)> &own)
{
    // `own` gets each line first; when it returns true it has already advanced past what it took.
    QStringList &info = m_owner.dateiInfoLines();
    advance(source);
    while (cur().level > m_first->level) {
        if (own && own(source))
            continue;
        const QString tag = cur().tag;
        const TGedInfoTag *known = std::find_if(tags, tags + count, [&tag](const TGedInfoTag &t) { return tag == t.tag; });
        if (known == tags + count) {
            // Tags not in the table are listed with their raw value.
            info << u"   Feld "_s + tag + u": "_s + cur().value;
        } else if (known->text) {
            // readContinuedText() has already advanced past the continuations, hence the continue.
            info << QString::fromUtf16(known->label) + readContinuedText(source);
            continue;
        } else {
            // CONT is in the tables so that the continuation lines of single-value tags such as
            // ADDR are listed as lines of their own.
            info << QString::fromUtf16(known->label) + cur().value;
        }
        advance(source);
    }
}

void TGedHead::readRecord(TGedLineSource &source)
{
    static const TGedInfoTag tags[] = {
        {u"COMM", u"   Kommentar:   ", true}, {u"NOTE", u"   Notiz:       ", true},
        {u"SOUR", u"   Quelle: "},           {u"GEDC", u"   GEDCOM: "},
        {u"FORM", u"   Form: "},             {u"VERS", u"   Version: "},
        {u"NAME", u"   Name: "},             {u"CORP", u"   Firma: "},
        {u"DATA", u"   Daten: "},            {u"DEST", u"   Ziel: "},
        {u"CONT", u"      "},                {u"PHON", u"   Telefon: "},
        {u"DATE", u"   Datum: "},            {u"FILE", u"   Dateiname: "},
        {u"CHAR", u"   Zeichensatz: "},
    };
    QStringList &info = m_owner.dateiInfoLines();
    // HEAD starts the file info afresh; the submitter record appends to it.
    info.clear();
    info << u"Datei: "_s;
    readInfoLines(tags, std::size(tags), source, [this](TGedLineSource &src) {
        // CHAR is only noted here; returning false lets the table still list it.
        if (cur().tag == u"CHAR")
            charsetFlag = cur().value == u"ANSI" || cur().value == u"ANSEL";
        // The SCHEMA line and everything below it is dropped without a message.
        if (cur().tag == u"SCHEMA") {
            const int level = cur().level;
            advance(src);
            skipBelow(level, src);
            return true;
        }
        // Only the SUBM pointer line itself is passed over.
        if (cur().tag == u"SUBM") {   // the submitter record follows on its own
            advance(src);
            return true;
        }
        return false;
    });
}

void TGedSubmitter::readRecord(TGedLineSource &source)
{
    static const TGedInfoTag tags[] = {
        {u"NOTE", u"   Notiz:     ", true}, {u"COMM", u"   Kommentar: ", true},
        {u"LANG", u"   Sprache: "},        {u"DEST", u"   Ziel: "},
        {u"NAME", u"   Name:"},            {u"ADDR", u"   Adresse: "},
        {u"CONT", u"      "},              {u"PHON", u"   Telefon: "},
        {u"DATE", u"   Datum: "},
    };
    m_owner.dateiInfoLines() << QString() << u"Ersteller: "_s;
    readInfoLines(tags, std::size(tags), source, {});
}

void TGedObject::readRecordLines(TGedLineSource &source, const QString &recordTag)
{
    bool noteTaken = false;
    for (;;) {
        // The first level-0 NOTE without an xref goes into the record's comment; a second one ends
        // the record, because its level is 0.
        if (cur().level == 0 && cur().tag == u"NOTE" && cur().xrefId.isEmpty() && !noteTaken) {
            noteTaken = true;
            addRecordComment(recordNoteText(readContinuedText(source)));
            continue;
        }
        if (cur().level <= 0)
            break;
        // Handlers are entered only for a line one level below the record.
        Q_ASSERT(cur().level == 1);
        const int lineNumber = cur().lineNumber;
        const QString tag = cur().tag;
        // setColumn() uses m_handlerLine in its messages.
        m_handlerLine = lineNumber;
        try {
            handleLine(source);
        } catch (const std::exception &e) {
            // Bad input becomes a message and the record goes on; a failure
            // of the system ends the run.
            if (isSystemFailure(e))
                throw;
            const QString text = gedErrorText(e);
            m_owner.addMessage(text + u" in "_s + recordTag + u": "_s);
            cur().report();
            addRecordComment(text);
            // Advance only when the handler made no progress; otherwise the loop would run the
            // same line again forever.
            if (cur().lineNumber == lineNumber && cur().level > 0)
                advance(source);
        }
        // What a handler left of its subtree (only after an error) is kept,
        // never read as lines of the record.
        while (cur().level > 1)
            keepUnknown(tag, source);
    }
}
