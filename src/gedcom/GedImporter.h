#pragma once
// src/gedcom: GEDCOM import and export. Core files read and write the format
// through the access layer; the windows (…M files) only collect options and
// run the import or export as a job of the job runner.
#include "gedcom/GedCharset.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TGedImportTarget;
class TGedEntry;
class TGedLineSource;
class TSafeFile;

// What happens to data for which the person and marriage rows have no column.
enum class TGedUserTags {
    Fields,    // "in benutzerdefinierte Felder": rows of Divers.DB
    Comment,   // "in Kommentarfeld einlesen": lines of the Kommentar
    Ignore,    // "ignorieren": read like Comment (nothing is dropped)
};

// The options of one import; the dialog and the command line fill them.
struct TGedImportOptions
{
    TGedUserTags userTags = TGedUserTags::Fields;
    bool askForTagTitles = true;           // ask the user for a title per unknown tag
    bool readRefn = true;                  // REFN into KarteiNr
    bool ahnenWinNotes = false;            // turn prefixed note lines back into columns
    bool nationalityToBuergerort = true;   // NATI into Buergerort
    TGedCharset charset = TGedCharset::Auto;  // Auto: decide from the file
    // Where the whole message list is written ("GedImport.log" in the
    // database directory); empty: nowhere.
    QString logFileName;
};

// What the header preview found.
struct TGedHeaderPreview
{
    QStringList dateiInfo;        // the lines of the "Datei-Info" page
    TGedCharset charset = TGedCharset::DosAnsi;
    QString charValue;            // the header's CHAR value
    bool dosAnsi = false;         // the "DOS nach ANSI konvertieren" box: set when the file needs the DOS table
    QString error;                // the file could not be read
};

struct TGedImportSummary
{
    int persons = 0;              // persons created
    int marriages = 0;            // Ehe.DB rows inserted
    int messages = 0;             // lines added to the message list (also those beyond its limit)
    bool started = false;         // false when the user cancelled the question or the file failed
    bool cancelled = false;       // stopped by the user; nothing was kept
};

// One GEDCOM import into the open database: the header preview, the run
// with its message list, the cross-reference map and the shared NOTE and
// SOUR records. Records are written through recordStore(); what else the
// run needs comes through TGedImportTarget. The dialog and the command line
// only set options, start it and show the messages.
class TGedImporter
{
public:
    TGedImporter(const QString &fileName, TGedImportTarget &target);
    ~TGedImporter();

    // The message list holds the first kMaxMessages lines of a run; later
    // ones are only counted by kind (a summary at the end names the counts)
    // and written to the log file with all others.
    static constexpr int kMaxMessages = 1000;

    TGedImportOptions options;
    // Called for each line added to the message list (the dialog's Memo).
    std::function<void(const QString &)> onMessage;

    // Reads the header and submitter records for the "Datei-Info" page.
    TGedHeaderPreview previewHeader();
    // Runs the import. On a file error, the error text is the last message.
    //
    // All or nothing: a run the user stops keeps nothing (the summary says
    // cancelled), and a failure of the system (EDBEngineError, lack of
    // memory) rolls the database back and propagates. Bad input never ends
    // the run; it becomes message lines.
    TGedImportSummary run();

    const QStringList &messages() const { return m_messages; }
    const QStringList &dateiInfo() const { return m_dateiInfo; }

    // ---- used by the record readers
    void addMessage(const QString &text);
    // A line that details the message before it (the line dump of
    // TGedEntry::report): kept and counted like a message, but no kind.
    void addDetail(const QString &text);
    void showStatus(const QString &text);
    bool userTagsAsFields() const { return options.userTags == TGedUserTags::Fields; }
    bool readRefn() const { return options.readRefn; }
    bool ahnenWinNotes() const { return options.ahnenWinNotes; }
    bool nationalityToBuergerort() const { return options.nationalityToBuergerort; }
    bool askForTagTitles() const { return options.askForTagTitles; }
    QStringList &dateiInfoLines() { return m_dateiInfo; }
    TGedImportTarget &target() { return m_target; }

    // The person of the cross reference in `line`'s value ("@I1@"); a
    // person not read yet is created at once, empty, and its INDI record
    // fills it later. 0 when the value is no cross reference or "@VOID@"
    // (no person), and 0 with one message when it names no record or a
    // record that is no INDI: a reference never creates a person that no
    // record fills.
    int personIdFor(const TGedEntry &line);
    // The id already given to individual `xref` (without "@"), or 0.
    int knownPersonId(const QString &xref) const { return m_persons.value(xref, 0); }
    void rememberPerson(const QString &xref, int id) { m_persons.insert(xref, id); }
    // True once a person for `xref` was created by a reference only.
    bool isPlaceholder(int id) const { return m_placeholders.contains(id); }
    void filledPlaceholder(int id) { m_placeholders.remove(id); }
    void countPerson() { ++m_summary.persons; }
    void countMarriage() { ++m_summary.marriages; }

    // A shared NOTE record's text or a SOUR record's title for a pointer
    // value ("@N1@"); `value` itself when it is no known pointer.
    QString resolveNote(const QString &value) const;
    QString resolveSource(const QString &value) const;
    // True for a level-0 NOTE, SOUR or OBJE record that the pre-pass already took.
    bool isSharedRecord(const TGedEntry &entry) const;

    int lineCounter = 0;   // the pass's line counter of TGedEntry::readNext
    // The level TGedEntry::readNext gives a line written at `written`: one
    // below the nearest earlier line written at a smaller level (so equal to
    // `written` unless the file skips levels). Kept per pass.
    int nestLevel(int written);
    int previousWrittenLevel() const { return m_previousWritten; }
    void setPreviousWrittenLevel(int written) { m_previousWritten = written; }

    // The FILE and TITL of a level-0 OBJE record for a pointer value
    // ("@M1@"); nullopt when there is no such record.
    struct TMediaRecord { QString file, title; };
    std::optional<TMediaRecord> mediaRecord(const QString &value) const;

    // A child's FAMC with a PEDI other than "birth" (adopted, foster, ...).
    void notePedigree(int childId, const QString &familyXref, const QString &pedigree);
    // The parents family `familyXref` gives child `childId`. The first
    // family of a child sets its parents at once (returns true); for a child
    // in several families the parents are decided once all records are read:
    // both come from the first family with PEDI birth or none, and the others
    // are noted in the child's comment.
    bool addChildFamily(int childId, const QString &familyXref, int father, int mother);

    // Appends `lines` to the comment of person `personId` after the last
    // record was read.
    void appendCommentLater(int personId, const QStringList &lines);

private:
    struct TChildFamily { QString xref; int father = 0; int mother = 0; };
    void startPass();
    void collectSharedRecords(TGedLineSource &source);
    void resolveChildFamilies();
    void openLog();
    void flushLog(bool commit);
    void keepLine(const QString &text);
    void addFinalLine(const QString &text);
    void addMessageSummary();
    void appendPendingComments();
    // False when the user stopped the run.
    bool readAllRecords(TGedLineSource &source);
    bool openSource(TGedLineSource &source, TGedCharset &found);

    QString m_fileName;
    TGedImportTarget &m_target;
    QStringList m_messages;
    QStringList m_dateiInfo;
    QHash<QString, int> m_persons;       // individual xref (without "@") -> person id
    QSet<int> m_placeholders;        // persons created by a reference, not yet filled
    QHash<QString, QString> m_notes;     // shared NOTE records: xref -> text
    QHash<QString, QString> m_sources;   // SOUR records: xref -> title
    TGedImportSummary m_summary;
    bool m_quiet = false;                // the pre-pass and the preview add no messages
    QString m_lastError;
    QString m_charValue;
    int m_bomLength = 0;
    std::vector<std::pair<int, QStringList>> m_pendingComments;
    std::vector<int> m_levelPath;        // written levels of the current line's ancestors
    int m_previousWritten = -1;
    QHash<QString, QString> m_recordTags;        // level-0 xref -> its tag ("INDI", "FAM", ...)
    QHash<QString, TMediaRecord> m_mediaRecords; // OBJE records
    QHash<int, TChildFamily> m_firstFamily;                  // child -> its first family
    QHash<int, std::vector<TChildFamily>> m_moreFamilies;    // child -> its further families, in file order
    QHash<QPair<int, QString>, QString> m_pedigrees;         // (child, family) -> PEDI other than birth
    QHash<QString, int> m_kindCounts;    // message kind -> count
    QStringList m_kindOrder;             // kinds in order of their first message
    int m_dropped = 0;                   // messages beyond kMaxMessages
    std::unique_ptr<TSafeFile> m_log;
    QByteArray m_logBuffer;
    QString m_charsetNote;
};
