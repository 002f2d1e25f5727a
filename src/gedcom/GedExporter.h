#pragma once
#include "base/SafeFile.h"
#include "base/UserInterface.h"
#include "gedcom/GedCharset.h"
#include "base/GenDate.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <span>
#include <vector>

class TAhnenDB;
class TGedExporter;
class TPartner;
class TPersonDetail;
class TPersonSelectionView;
class TTable;

// The options of one export; the dialog and the command line fill them.
struct TGedExportOptions
{
    bool selectedOnly = false;        // only persons the selection holds
    bool userTagsAsFields = true;     // "als User Defined Tags"; false: "als Kommentar schreiben"
    // Ansi (Windows-1252, declared "ANSI"), Ansel (declared "ANSEL") or Utf8
    // (declared "UTF-8" with GEDCOM 5.5.1). The bytes follow the declaration.
    TGedCharset charset = TGedCharset::Ansi;
    QString submitterName;
    QStringList submitterAddress;
    QString submitterPhone;
    QStringList submitterComment;
};

struct TGedExportSummary
{
    int persons = 0;          // individuals written
    int families = 0;         // families from Ehe.DB written
    int pairFamilies = 0;     // parent-pair families written
    int messages = 0;         // lines added to the message list
    bool written = false;     // false when the file could not be opened or written
    bool cancelled = false;   // stopped by the user; an existing file is unchanged
};

// A GEDCOM date value: qualifier word ("BEF ", "AFT ", "ABT ", "EST ",
// "SORT "), then day, month ("JAN".."DEC") and year, each only when known.
// Empty when no part is known.
QString gedDateText(const GenDate &date, DateQualifier qualifier);
// The value of a DATE line: gedDateText for a known date; for an unknown
// date with a qualifier the date phrase of the qualifier word alone
// ("(ABT)"), which the import reads back as that qualifier; else empty (no
// DATE line).
QString gedDateValue(const GenDate &date, DateQualifier qualifier);

// One parent pair of children without an Ehe.DB row; 0 for a missing parent.
struct TVaterMutterEntry
{
    int father = 0;
    int mother = 0;
};

// The parent pairs that need a family of their own, each once, in insertion
// order. A hash over the pairs answers Search in constant time, so building
// the list over a million persons stays linear.
class TVaterMutterList
{
public:
    // The stored entry with the same father and mother, or nullptr; always
    // nullptr for a pair whose ids are both 0.
    const TVaterMutterEntry *Search(const TVaterMutterEntry &entry) const;
    // Appends `entry`; an entry whose ids are both 0 is ignored. Returns
    // false when nothing was appended (both 0, or already there).
    bool Insert(const TVaterMutterEntry &entry);
    const TVaterMutterEntry &at(int index) const { return m_entries.at(size_t(index)); }
    void atPut(int index, const TVaterMutterEntry &entry);
    int count() const { return int(m_entries.size()); }
    // Writes one family per pair (ids "F" + father + "_" + mother).
    void writeFamilies(TGedExporter &exporter);

private:
    static quint64 key(const TVaterMutterEntry &e) { return (quint64(quint32(e.father)) << 32) | quint32(e.mother); }
    std::vector<TVaterMutterEntry> m_entries;
    QHash<quint64, int> m_index;
};

// The record writers. They write through their owner, which holds the file,
// the options and the cursors.
class TGedExportObject
{
public:
    explicit TGedExportObject(TGedExporter &owner) : m_owner(owner) {}
    virtual ~TGedExportObject() = default;

    // "level [@id@ ]tag value" and CR LF; the blank after the tag is written
    // also for an empty value. The value is written as given (pointers).
    void writeLine(int level, const QString &id, const QString &tag, const QString &value);
    void writeHeader();
    void writeTrailer();

protected:
    TGedExporter &m_owner;
};

class TGedExportIndividual : public TGedExportObject
{
public:
    using TGedExportObject::TGedExportObject;
    void writeIndividual(const TPersonDetail &person, bool selectedOnly);

private:
    void writeEvent(const QString &tag, const GenDate &date, DateQualifier qualifier, const QString &place,
                    const QString &cause, const QString &source);
    void writeUserField(const QString &tag, const QString &noteLabel, const QString &value);
    void writeSpouseFamilies(const TPersonDetail &person, bool selectedOnly);
    void writeChildFamily(const TPersonDetail &person, bool selectedOnly);
};

class TGedExportFamily : public TGedExportObject
{
public:
    using TGedExportObject::TGedExportObject;
    void writeFamily(const TPartner &marriage, bool selectedOnly);
};

// One GEDCOM export of the open database: the whole run of header, the
// individuals in Id order, the families of Ehe.DB, the parent-pair families
// and the trailer. Text is encoded as the header declares; values with line
// breaks become CONT lines and lines longer than 255 characters are split
// with CONC at a position between two non-blank characters, so the import
// joins them back.
//
// The run streams: one walk over Person.DB and one over Ehe.DB through the
// access layer's tables, and for each person its links, media, further
// facts, spouse families and children are read by walking cursors of their
// own in person order alongside. Only marriage look-ups of a child's parents
// and the children of a family are index ranges. Memory holds the parent-pair
// list and nothing per person.
class TGedExporter
{
public:
    // `selection` answers IsPersonSelected for selectedOnly; it may be
    // nullptr when selectedOnly is false.
    TGedExporter(const QString &fileName, TAhnenDB &db, const TPersonSelectionView *selection = nullptr);
    ~TGedExporter();
    TGedExporter(const TGedExporter &) = delete;
    TGedExporter &operator=(const TGedExporter &) = delete;

    static constexpr int kMaxMessages = 1000;
    static constexpr int kMaxLineLength = 255;
    static constexpr qsizetype kFlushSize = 1 << 20;

    TGedExportOptions options;
    std::function<void(const QString &)> onMessage;   // each line added to the message list

    // Runs the export; progress, the status line and the stop request go
    // through userInterface(). The file is written all or nothing (TSafeFile):
    // an existing file is replaced only when every line was written. Engine
    // errors propagate and leave the old file; file errors end the run with a
    // message and written false; a stopped run ends with cancelled true.
    TGedExportSummary run();
    const QStringList &messages() const { return m_messages; }

    // ---- used by the record writers
    void addMessage(const QString &text);
    void showStatus(const QString &text);
    void step();
    bool isSelected(int id) const;
    // A partner of a marriage passes the selection when it is selected or
    // missing (0): a marriage with one partner stays with that partner.
    bool partnerPasses(int id) const { return id == 0 || isSelected(id); }
    // Writes a raw line (pointers and fixed words).
    void writeLine(int level, const QString &id, const QString &tag, const QString &value);
    // Writes user text: "@" doubled, the first line of `text` on this line,
    // each further line as CONT one level deeper, each too long line split
    // with CONC.
    void writeText(int level, const QString &tag, const QString &text, const QString &id = QString());
    void writeLines(int level, const QString &tag, const QStringList &lines);
    QString fileName() const { return m_fileName; }
    TAhnenDB &db() { return m_db; }
    TVaterMutterList &pairs() { return m_pairs; }
    // Characters written as "?" since the last call; the record writers
    // report them once per record.
    int takeUnencodable();
    QString charsetName() const;

    // Cursors walking alongside the person walk (person Id order): rows of
    // Ehe.DB by Mann and by Frau, links by Id1, media and further facts by Id.
    class TRowRun;
    TRowRun &marriagesAsMann() { return *m_byMann; }
    TRowRun &marriagesAsFrau() { return *m_byFrau; }
    // A child of a parent: its Id and its other parent (0: none).
    struct TChild
    {
        int parent;
        int other;
        int id;
    };
    // The children of `parent` as a father (or as a mother) in the order of
    // the index "Vater;Geburt" ("Mutter;Geburt"); read before the person walk.
    std::span<const TChild> childrenOf(int parent, bool asFather) const;
    TRowRun &linksOf() { return *m_links; }
    TRowRun &mediaOf() { return *m_media; }
    TRowRun &diversesOf() { return *m_diverses; }
    // Ehe Id of the first row with this Mann and Frau, or 0.
    int findMarriage(int mann, int frau);
    // The persons with this Vater and Mutter in the order of that index.
    // With selectedOnly only selected ones, and an unselected parent counts
    // as 0 (as in FAMC). Only after the walk over the persons.
    std::vector<int> childrenOfPair(int vater, int mutter);

private:
    void openCursors();
    // One walk over Ehe.DB: the Id of the first row of each Mann and Frau.
    void readMarriagePairs();
    // One walk over Person.DB: the children of every parent.
    void readChildren();
    void flushBuffer();
    void reportUnwritable(const QString &what);
    void writeRecords();

    QString m_fileName;
    TAhnenDB &m_db;
    const TPersonSelectionView *m_selection;
    std::unique_ptr<TSafeFile> m_file;   // set while run() writes
    QByteArray m_buffer;
    QString m_writeError;
    std::unique_ptr<TProgressGuard> m_progress;   // set while run() writes
    qint64 m_done = 0;                            // records written, for the progress
    bool m_stopped = false;                       // the user asked to stop
    QStringList m_messages;
    TGedExportSummary m_summary;
    TVaterMutterList m_pairs;
    int m_unencodable = 0;
    std::unique_ptr<TRowRun> m_byMann, m_byFrau, m_links, m_media, m_diverses;
    std::vector<TChild> m_childrenOfVater;    // by parent, then as the index orders them
    std::vector<TChild> m_childrenOfMutter;
    // What the per-person and per-family look-ups need, held in memory
    // instead of asking an index per person: (Mann, Frau) -> first Ehe Id,
    // and (Vater, Mutter, Id) of every written person with a parent, sorted
    // once the person walk is done (the order of the index "Vater;Mutter").
    QHash<quint64, int> m_marriageOfPair;
    struct TChildRow
    {
        int vater;
        int mutter;
        int id;
        auto operator<=>(const TChildRow &) const = default;
    };
    std::vector<TChildRow> m_childRows;
    std::unique_ptr<TTable> m_motherLookup;
};

// A cursor over one table in the order of an index whose first field is a
// person id, read in step with a walk over persons in ascending Id: rows()
// positions on the rows of one person, skipping rows of persons before it.
class TGedExporter::TRowRun
{
public:
    TRowRun(const QString &directory, const QString &table, const QString &index, const QString &keyColumn);
    ~TRowRun();
    // Moves to the first row whose key is `id` or more; true when a row of
    // `id` is current. `id` must not be smaller than in the previous call.
    bool seek(int id);
    // After seek(id) returned true: the current row, then next() while
    // atKey(id).
    bool atKey(int id) const;
    void next();
    TTable &table() { return *m_table; }
    // The position of a column, remembered, and the current row's value there.
    int column(const QString &name);
    QVariant value(int column) const;
    QString text(const QString &name) { return value(column(name)).toString(); }
    int number(const QString &name) { return value(column(name)).toInt(); }

private:
    std::unique_ptr<TTable> m_table;
    int m_keyColumn = -1;
    std::vector<std::pair<QString, int>> m_columns;
};
