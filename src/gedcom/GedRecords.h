#pragma once
#include "gedcom/GedDate.h"
#include "store/TableSchema.h"

#include <functional>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TGedImporter;
class TGedLineSource;
class TPersonDetail;
class TPartner;
class TDiverses;
class TLink;
class TMedia;

// One parsed GEDCOM line:  level [@xref@] tag [value]. One object is reused
// to read line after line.
class TGedEntry
{
public:
    explicit TGedEntry(TGedImporter &owner) : m_owner(owner) {}

    // Reads and parses the next non-empty line. Blank lines are not counted.
    // A line that cannot be parsed (no level number, nothing after the level)
    // is reported and skipped. At the end of the file level becomes -1.
    //
    // Invariant of the levels it hands out: a line stands at most one level
    // below the line before it. A line that jumps deeper ("0 INDI" followed
    // by "9 NAME") is reported and read one level below its parent, so
    // every reader can take a line's subtree as "the lines deeper than it".
    void readNext(TGedLineSource &source);
    // Parses one line of text (no file involved); false and a message for a
    // line that is reported and skipped. The tag is upper-cased (tags compare
    // without regard to case); a blank or a tab delimits the parts.
    bool parse(const QString &line, QString *error);
    // Appends "Zeile n: level=…, xRefId=…, tag=…, value=…" to the message
    // list, as the detail of the message before it.
    void report() const;
    QString reportText() const;
    // True when the value is a pointer "@X1@".
    bool valueIsPointer() const;

    QString rawLine;
    int lineNumber = 0;
    int level = -1;          // -1: no further line
    QString xrefId;          // "I1" for "@I1@"
    QString tag;
    QString value;           // without blanks at either end; "@@" read as "@"
    QString untrimmedValue;  // after exactly one blank behind the tag; for CONC/CONT joins

private:
    TGedImporter &m_owner;
};

// The titles the user gave to unknown tags, kept for the whole program run
// so that answers carry over to later imports: tags()[i] was named titles()[i].
class TagTitleMemory
{
public:
    static QStringList &tags();
    static QStringList &titles();
};

// A record reader: the first line of the record and one look-ahead line, into
// which the lines below are read. When the record is done the look-ahead
// holds the first line of the next record (or level -1) and is handed on.
class TGedObject
{
public:
    TGedObject(TGedImporter &owner, std::unique_ptr<TGedEntry> first);
    virtual ~TGedObject();

    // Creates the reader for `first` by its tag (INDI, FAM, HEAD, SUBM, else
    // the base reader) and hands it the entry.
    static std::unique_ptr<TGedObject> create(TGedImporter &owner, std::unique_ptr<TGedEntry> first);

    // Reads every line below the first line. The base version reports each
    // of them ("Ignoriere Tag …") and stores nothing.
    virtual void readRecord(TGedLineSource &source);

    const TGedEntry &first() const { return *m_first; }
    std::unique_ptr<TGedEntry> takeLookAhead() { return std::move(m_next); }

protected:
    TGedEntry &cur() { return *m_next; }
    void advance(TGedLineSource &source) { m_next->readNext(source); }
    // Reads on until the current line is no deeper than `level`.
    void skipBelow(int level, TGedLineSource &source);
    // The current line's value joined with the CONC (no separator) and CONT
    // (line break "\n") lines directly below it; leaves cur() on the next line.
    QString readContinuedText(TGedLineSource &source);
    // readContinuedText, with a shared NOTE record's text for a pointer.
    QString readNoteText(TGedLineSource &source);
    // Tag naming: the user's title for `tag` (asked once per program run).
    QString tagTitle(const QString &tag, const QString &example);
    // The details of a generic event or unknown tag: the current line's value
    // and its lower lines joined with ", ". Leaves cur() after them. When
    // `typeNames` is given, TYPE lines go there (named) instead. DATE, PLAC,
    // SOUR, NOTE and TYPE count only directly below the event; deeper lines
    // are pieces named by their path ("SOUR.PAGE 12").
    QString readEventDetails(TGedLineSource &source, QStringList *typeNames);

    // ---- subtrees
    //
    // Every reader of a line takes exactly that line's subtree: the line and
    // all lines deeper than it. What a reader does not understand is kept by
    // keepAsComment, so no line is ever read at a level other than its own
    // and none is lost.

    // Calls `child` for each line directly below level `level` (the lines of
    // the subtree of a line at that level, which TGedEntry's level rule puts
    // at level + 1). `child` must take that line and its subtree; a line it
    // leaves is kept as comment under `path`.
    template <class F>
    void readChildren(int level, const QString &path, TGedLineSource &source, F child)
    {
        while (cur().level > level) {
            Q_ASSERT(cur().level == level + 1);
            const int line = cur().lineNumber;
            child();
            if (cur().lineNumber == line && cur().level > level)
                keepUnknown(path, source);
        }
    }
    // Keeps the current line and its subtree as comment lines of the record,
    // each named by its path ("OCCU.ADDR.CITY: Bern"; `path` names the
    // current line, CONC/CONT joined into the values, pointers to NOTE,
    // SOUR and OBJE records resolved; a line without a value but with lower
    // lines gives no line of its own unless `ownLine`). Reports nothing.
    void keepAsComment(const QString &path, TGedLineSource &source, bool ownLine = false);
    // Reports the current line as "Unbekanntes Tag TAG in PARENT: " and keeps
    // it with its subtree as comment under `parentPath` + "." + tag.
    void keepUnknown(const QString &parentPath, TGedLineSource &source);
    // Keeps every line below level `level` as keepUnknown does.
    void keepBelow(int level, const QString &path, TGedLineSource &source);
    // The current line's value with its CONC/CONT lines; the rest of its
    // subtree is kept as comment under `path`. Line breaks become blanks
    // when `oneLine` is set (the value goes into a single-line column).
    QString readValue(const QString &path, TGedLineSource &source, bool oneLine = true);
    // Converts the current DATE line. An invalid date is reported and leaves
    // the comment line error + `label`; a dual year ("1637/38") keeps its
    // original text as the comment line "Originaldatum" + `label` + ": " + text.
    TGedDate readDate(const QString &label);

    // The body of a person or family record: each level-1 line goes through
    // handleLine(), which takes that line's subtree. A level-0 NOTE without
    // xref directly after the record is its note (a writer's quirk). A line
    // whose handler throws is reported ("… in <recordTag>: "), its text kept
    // as a comment, what the handler left of its subtree kept by path, and
    // reading goes on with the next level-1 line.
    void readRecordLines(TGedLineSource &source, const QString &recordTag);
    virtual void handleLine(TGedLineSource &source) { advance(source); }
    virtual void addRecordComment(const QString &) {}
    virtual QString recordNoteText(const QString &text) { return text; }

    // Adds the lines of `text` (none for an empty text) to a record's
    // comment. Values are trimmed when a file is read, so a line kept with
    // trailing blanks would come back shorter from our own export: they are
    // dropped here.
    static void addCommentLines(QStringList &comment, const QString &text);
    // Sets `column` to `value` cut to `width` characters; a cut is reported
    // and the full value kept as a comment line of the record.
    void setColumn(QString &column, const QString &name, int width, const QString &value);
    // setColumn for the member of `record` a column of its table fills: the
    // width and the name in the report are that column's.
    template <class Record, class Owner>
    void setColumn(Record &record, QString Owner::*member, const QString &value)
    {
        const TColumnSchema &column = columnOf(member);
        setColumn(record.*member, column.fieldName(), column.size, value);
    }

    TGedImporter &m_owner;
    std::unique_ptr<TGedEntry> m_first;
    std::unique_ptr<TGedEntry> m_next;
    int m_handlerLine = 0;   // line number of the line the current handler started on
};

// "a.b" for path `a` and tag `b`; `b` alone for an empty path.
QString gedPath(const QString &path, const QString &tag);

// One tag of the header or submitter record and how "Datei-Info" shows it:
// the label, then the value (or, for a text, the value with its
// continuation lines).
struct TGedInfoTag
{
    const char16_t *tag;
    const char16_t *label;
    bool text = false;
};

// The records whose lines become "Datei-Info" lines (header, submitter).
class TGedInfoRecord : public TGedObject
{
public:
    using TGedObject::TGedObject;

protected:
    // Reads every line below the record's first line: a tag of `tags` adds
    // its label and value, `own` may take a line itself (true: taken, and it
    // has advanced), any other tag adds "   Feld TAG: value".
    void readInfoLines(const TGedInfoTag *tags, size_t count, TGedLineSource &source,
                       const std::function<bool(TGedLineSource &)> &own);
};

class TGedHead : public TGedInfoRecord
{
public:
    using TGedInfoRecord::TGedInfoRecord;
    void readRecord(TGedLineSource &source) override;
    bool charsetFlag = false;   // CHAR declares "ANSI" or "ANSEL"
};

class TGedSubmitter : public TGedInfoRecord
{
public:
    using TGedInfoRecord::TGedInfoRecord;
    void readRecord(TGedLineSource &source) override;
};

class TGedIndividual : public TGedObject
{
public:
    TGedIndividual(TGedImporter &owner, std::unique_ptr<TGedEntry> first);
    ~TGedIndividual() override;
    void readRecord(TGedLineSource &source) override;

private:
    struct TEvent;
    void handle(TGedLineSource &source);
    void handleLine(TGedLineSource &source) override { handle(source); }
    void addRecordComment(const QString &text) override { addComment(text); }
    QString recordNoteText(const QString &text) override { return prefixedNoteText(text); }
    void readName(TGedLineSource &source);
    void readFamilyLink(TGedLineSource &source);
    void readBirthPlace(TGedLineSource &source);
    void readEvent(const TEvent &event, TGedLineSource &source);
    void readAddress(TGedLineSource &source);
    void readAssociation(TGedLineSource &source);
    void setMediaColumn(QString &column, QString TMedia::*member, const QString &value);
    void readMediaLink(TGedLineSource &source);
    void readMediaObject(TGedLineSource &source);
    void readUserField(TGedLineSource &source);
    void readChange(TGedLineSource &source);
    void readGeneric(TGedLineSource &source, bool isEvent);
    bool addressPrefix(const QString &text);
    QString prefixedNoteText(const QString &text);
    void extraField(const QString &name, const QString &text);
    void addComment(const QString &text);
    // setColumn for a member of the person with `value` appended to what
    // it holds.
    template <class Owner>
    void appendColumn(QString Owner::*member, const QString &value)
    {
        setColumn(*m_person, member, appendedText((*m_person).*member, value));
    }
    void store();

    std::unique_ptr<TPersonDetail> m_person;
    std::vector<std::unique_ptr<TDiverses>> m_diverses;   // inserted once the person has its id
    std::vector<std::unique_ptr<TLink>> m_links;
    std::vector<std::unique_ptr<TMedia>> m_media;
    bool m_named = false;    // the first NAME was read
    std::vector<std::pair<QString, QString>> m_pedigrees;   // FAMC family xref -> PEDI other than birth
};

class TGedFamily : public TGedObject
{
public:
    TGedFamily(TGedImporter &owner, std::unique_ptr<TGedEntry> first);
    ~TGedFamily() override;
    void readRecord(TGedLineSource &source) override;

private:
    void handle(TGedLineSource &source);
    void handleLine(TGedLineSource &source) override { handle(source); }
    void addRecordComment(const QString &text) override { addComment(text); }
    QString recordNoteText(const QString &text) override { return prefixedNoteText(text); }
    struct TFamilyEvent;
    void readChild(TGedLineSource &source);
    void readMarriage(TGedLineSource &source);
    void readDivorce(TGedLineSource &source);
    void readFamilyEvent(const TFamilyEvent &event, TGedLineSource &source);
    QString prefixedNoteText(const QString &text);
    void addComment(const QString &text);
    void finish();
    void keepMarriageDataWithSpouse(int spouseId);

    std::unique_ptr<TPartner> m_marriage;
    std::vector<int> m_children;
    bool m_hasData = false;
    bool m_partnerOnly = false;   // _STAT PARTNER: Verheiratet stays false
    bool m_parentsOnly = false;   // _STAT ELTERNPAAR: no Ehe row unless marriage data follows
};

// Splits `text` into its lines ("\n") and drops those `consume` takes.
template <class F>
QString filterPieces(const QString &text, F consume)
{
    QStringList kept;
    for (const QString &piece : text.split(u'\n'))
        if (!consume(piece))
            kept << piece;
    return kept.join(u'\n');
}

// The text of an error caught while a record is read.
QString gedErrorText(const std::exception &e);

// `s` without the blanks and tabs at its end.
QString chopTrailingBlanks(QString s);
