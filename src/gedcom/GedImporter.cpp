/*
 * Drives a whole GEDCOM import into a TGedImportTarget and keeps the list of its messages. run
 * asks before adding to a database that already has data, opens the file with the probed charset
 * and calls beginImport. It then reads the file twice: collectSharedRecords quietly gathers the
 * xref types, note texts, source titles and media records, and readAllRecords creates a TGedObject
 * for each record. The record objects call back into personIdFor, addChildFamily and
 * appendCommentLater. After a complete read, child families are resolved and queued comments
 * written before commitImport. A cancel or exception calls rollbackImport instead. keepLine caps
 * the shown list, counts messages by kind and buffers the log file.
 */
#include "gedcom/GedImporter.h"

#include "gedcom/GedImportTarget.h"
#include "gedcom/GedLineSource.h"
#include "gedcom/GedRecords.h"
#include "store/Person.h"
#include "base/KinloreError.h"
#include "base/SafeFile.h"
#include "base/UserInterface.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

TGedImportTarget::~TGedImportTarget() = default;

namespace {

QString pointerId(const QString &value)
{
    // Example: "@I12@" gives "I12". "@@" is too short and "@A@B@" has an inner '@', so both give
    // an empty string, which callers treat as no pointer.
    const QString v = value.trimmed();
    if (v.size() < 3 || !v.startsWith(u'@') || !v.endsWith(u'@'))
        return QString();
    const QString id = v.mid(1, v.size() - 2);
    return id.contains(u'@') ? QString() : id;
}

// What a message says without the data it names: quoted texts, cross
// references and numbers left out, so that "Unbekanntes Tag MAP in
// BIRT.PLAC" of every person is one kind.
QString messageKind(const QString &text)
{
    QString kind;
    kind.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A quote or '@' without a closing partner is kept as a plain character.
        if (c == u'"' || c == u'@') {
            const qsizetype close = text.indexOf(c, i + 1);
            if (close > i) {
                kind += c + u"…"_s + c;
                i = close;
                continue;
            }
        }
        // Each run of digits becomes one '#': "Zeile 120: 1 CHIL" becomes "Zeile #: # CHIL".
        if (c.isDigit()) {
            while (i + 1 < text.size() && text[i + 1].isDigit())
                ++i;
            kind += u'#';
            continue;
        }
        kind += c;
    }
    const qsizetype value = kind.indexOf(u"Wert="_s);
    // 5 is the length of "Wert=". Everything after it is cut, so messages that differ only in the
    // value count as one kind.
    if (value >= 0)
        kind.truncate(value + 5);
    return kind.trimmed();
}

// One copy of the usual record tags for the whole map of record types.
QString sharedTag(const QString &tag)
{
    // Returning the static copy lets all equal map values share one QString's data through Qt's
    // implicit sharing.
    static const QString common[] = {u"INDI"_s, u"FAM"_s, u"SOUR"_s, u"NOTE"_s, u"OBJE"_s, u"REPO"_s, u"SUBM"_s};
    for (const QString &c : common)
        if (tag == c)
            return c;
    return tag;
}

} // namespace

TGedImporter::TGedImporter(const QString &fileName, TGedImportTarget &target)
    : m_fileName(fileName), m_target(target)
{
}

TGedImporter::~TGedImporter() = default;

void TGedImporter::keepLine(const QString &text)
{
    // Every message is counted, including those later dropped from the shown list.
    ++m_summary.messages;
    if (m_log) {
        m_logBuffer += text.toUtf8();
        m_logBuffer += '\n';
        // The log gets every line, and its buffer is written out each time it reaches 64 KiB.
        // Without a log the lines past the limit are lost apart from their count.
        if (m_logBuffer.size() >= 64 * 1024)
            flushLog(false);
    }
    if (m_messages.size() >= kMaxMessages) {
        ++m_dropped;
        return;
    }
    m_messages << text;
    if (onMessage)
        onMessage(text);
}

void TGedImporter::addMessage(const QString &text)
{
    // m_quiet is set during the header preview and the first pass. Lines read there again in the
    // second pass would otherwise be reported twice.
    if (m_quiet)
        return;
    const QString kind = messageKind(text);
    int &count = m_kindCounts[kind];
    // The first message of a kind records that kind's place, which addMessageSummary uses to break
    // ties.
    if (count++ == 0)
        m_kindOrder << kind;
    keepLine(text);
}

void TGedImporter::addDetail(const QString &text)
{
    if (!m_quiet)
        keepLine(text);
}

void TGedImporter::openLog()
{
    if (options.logFileName.isEmpty())
        return;
    m_log = std::make_unique<TSafeFile>(options.logFileName);
    if (!m_log->open()) {
        // A log that cannot be opened costs only this message; the run goes on without one.
        addMessage(m_log->errorText());
        m_log.reset();
    }
}

// Writes what is buffered; `commit` then replaces the log file. A log that
// cannot be written costs the run nothing but this message.
void TGedImporter::flushLog(bool commit)
{
    if (!m_log)
        return;
    m_log->write(m_logBuffer);
    m_logBuffer.clear();
    if (!commit)
        return;
    const TResult<void> written = m_log->commit();
    m_log.reset();
    if (!written) {
        // The commit error goes straight into m_messages, past the list limit, so it is always
        // shown.
        m_messages << written.error();
        if (onMessage)
            onMessage(written.error());
    }
}

// The lines that end the list: always kept, whatever its limit, and not
// counted as messages of the file.
void TGedImporter::addFinalLine(const QString &text)
{
    m_messages << text;
    if (m_log) {
        m_logBuffer += text.toUtf8();
        m_logBuffer += '\n';
    }
    if (onMessage)
        onMessage(text);
}

void TGedImporter::addMessageSummary()
{
    // The summary appears only when lines were dropped from the shown list.
    if (m_dropped == 0)
        return;
    QString head = u"%1 weitere Meldungen stehen nicht in dieser Liste"_s.arg(m_dropped);
    if (m_log)
        head += u", aber in der Protokolldatei \"%1\""_s.arg(QDir::toNativeSeparators(options.logFileName));
    addFinalLine(head + u". Meldungen je Art:"_s);
    QStringList kinds = m_kindOrder;
    // The sort puts the kinds in descending order of count. stable_sort keeps first-seen order
    // among equal counts.
    std::stable_sort(kinds.begin(), kinds.end(),
                     [this](const QString &a, const QString &b) { return m_kindCounts[a] > m_kindCounts[b]; });
    constexpr int kShownKinds = 30;
    for (int i = 0; i < kinds.size() && i < kShownKinds; ++i)
        addFinalLine(u"   %1 × %2"_s.arg(m_kindCounts[kinds[i]]).arg(kinds[i]));
    // Example: 40 kinds give 30 count lines and "… und 10 weitere Arten".
    if (kinds.size() > kShownKinds)
        addFinalLine(u"   … und %1 weitere Arten"_s.arg(kinds.size() - kShownKinds));
}

void TGedImporter::showStatus(const QString &text)
{
    userInterface().showStatus(text);
}

int TGedImporter::personIdFor(const TGedEntry &line)
{
    const QString xref = pointerId(line.value);
    // "@VOID@" (GEDCOM 7) stands for a person nobody knows.
    if (xref.isEmpty() || xref == u"VOID")
        return 0;
    // A later reference to the same xref reuses the Id given the first time.
    if (const int known = m_persons.value(xref, 0))
        return known;
    const auto type = m_recordTags.constFind(xref);
    if (type == m_recordTags.constEnd()) {
        addMessage(u"Zeile %1: %2 %3 verweist auf keinen Datensatz; nichts verknüpft."_s.arg(line.lineNumber)
                       .arg(line.tag, line.value));
        return 0;
    }
    if (*type != u"INDI") {
        addMessage(u"Zeile %1: %2 %3 verweist auf einen %4-Datensatz, nicht auf eine Person; nichts verknüpft."_s
                       .arg(line.lineNumber)
                       .arg(line.tag, line.value, *type));
        return 0;
    }
    // The first reference to a person inserts an empty row at once, so a link that comes before
    // the INDI record still has an Id. The Id is also put in m_placeholders.
    TPersonDetail person;
    person.insert();
    m_persons.insert(xref, person.Id);
    m_placeholders.insert(person.Id);
    ++m_summary.persons;
    return person.Id;
}

int TGedImporter::nestLevel(int written)
{
    // Example: written levels 0, 2, 5, 2 give depths 0, 1, 2, 1. For the last 2, both 5 and 2 are
    // popped, leaving [0], so the depth is 1.
    while (!m_levelPath.empty() && m_levelPath.back() >= written)
        m_levelPath.pop_back();
    const int level = int(m_levelPath.size());
    m_levelPath.push_back(written);
    return level;
}

void TGedImporter::startPass()
{
    // Each pass reads the file from its start again, so the line count and level path must start
    // over.
    lineCounter = 0;
    m_levelPath.clear();
    m_previousWritten = -1;
}

std::optional<TGedImporter::TMediaRecord> TGedImporter::mediaRecord(const QString &value) const
{
    const auto it = m_mediaRecords.constFind(pointerId(value));
    if (it == m_mediaRecords.constEnd())
        return std::nullopt;
    return *it;
}

void TGedImporter::notePedigree(int childId, const QString &familyXref, const QString &pedigree)
{
    m_pedigrees.insert({childId, familyXref}, pedigree);
}

bool TGedImporter::addChildFamily(int childId, const QString &familyXref, int father, int mother)
{
    // Only a child's first family returns true and sets its parents now. A repeat of that family,
    // or of one already listed, changes nothing. Any other family is collected for
    // resolveChildFamilies.
    const auto first = m_firstFamily.constFind(childId);
    if (first == m_firstFamily.constEnd()) {
        m_firstFamily.insert(childId, {familyXref, father, mother});
        return true;
    }
    if (first->xref == familyXref)
        return false;
    std::vector<TChildFamily> &more = m_moreFamilies[childId];
    for (const TChildFamily &f : more)
        if (f.xref == familyXref)
            return false;
    more.push_back({familyXref, father, mother});
    return false;
}

void TGedImporter::resolveChildFamilies()
{
    QList<int> children = m_moreFamilies.keys();
    // Sorted Ids give the same order of updates and messages on every run.
    std::sort(children.begin(), children.end());
    const auto personText = [](int id) {
        if (id == 0)
            return u"unbekannt"_s;
        const std::unique_ptr<TPerson> p = recordStore()->getPerson(id);
        return appendedText(p ? appendedText(p->Vorname, p->Nachname) : QString(), u"[%1]"_s.arg(id));
    };
    for (const int child : children) {
        std::vector<TChildFamily> families = m_moreFamilies.value(child);
        families.insert(families.begin(), m_firstFamily.value(child));
        // The families are tried in the order they were seen. The first one with no pedigree noted
        // for this child gives the parents. If every family has a pedigree, the first family is
        // used.
        auto chosen = std::find_if(families.begin(), families.end(), [&](const TChildFamily &f) {
            return !m_pedigrees.contains({child, f.xref});
        });
        if (chosen == families.end())
            chosen = families.begin();
        std::unique_ptr<TPerson> person = recordStore()->getPerson(child);
        if (!person || person->Id == 0)
            continue;
        person->Vater = chosen->father;
        person->Mutter = chosen->mother;
        person->update();
        QStringList lines;
        for (const TChildFamily &f : families) {
            // Addresses are compared because all entries live in the same vector; only the chosen
            // family is left out of the comment.
            if (&f == &*chosen)
                continue;
            const QString pedigree = m_pedigrees.value({child, f.xref});
            lines << u"Weitere Eltern (%1%2): Vater %3, Mutter %4"_s.arg(
                f.xref, pedigree.isEmpty() ? QString() : u", "_s + pedigree, personText(f.father), personText(f.mother));
        }
        appendCommentLater(child, lines);
        addMessage(u"Person [%1] ist Kind in %2 Familien; die Eltern stammen aus %3, die übrigen stehen im Kommentar."_s
                       .arg(child)
                       .arg(families.size())
                       .arg(chosen->xref));
    }
}

QString TGedImporter::resolveNote(const QString &value) const
{
    const auto it = m_notes.constFind(pointerId(value));
    // A value that names no collected NOTE record is returned as written.
    return it == m_notes.constEnd() ? value : *it;
}

QString TGedImporter::resolveSource(const QString &value) const
{
    const auto it = m_sources.constFind(pointerId(value));
    return it == m_sources.constEnd() ? value : *it;
}

bool TGedImporter::isSharedRecord(const TGedEntry &entry) const
{
    // Only level-0 records with an xref can be shared, and only those the first pass collected
    // count.
    if (entry.level != 0 || entry.xrefId.isEmpty())
        return false;
    if (entry.tag == u"NOTE")
        return m_notes.contains(entry.xrefId);
    if (entry.tag == u"SOUR")
        return m_sources.contains(entry.xrefId);
    if (entry.tag == u"OBJE")
        return m_mediaRecords.contains(entry.xrefId);
    return false;
}

bool TGedImporter::openSource(TGedLineSource &source, TGedCharset &found)
{
    // A device or a pipe never ends (/dev/zero) or cannot be read twice.
    const QFileInfo info(m_fileName);
    // A path that does not exist gets past this check and fails below with the file error.
    if (info.exists() && !info.isFile()) {
        m_lastError = u"\"%1\" ist keine gewöhnliche Datei und kann nicht eingelesen werden."_s.arg(
            QDir::toNativeSeparators(m_fileName));
        return false;
    }
    const std::optional<TGedCharsetProbe> probe = probeGedCharset(m_fileName, options.charset);
    if (!probe || !source.open(m_fileName, probe->charset, probe->bomLength)) {
        // The error text comes from a fresh attempt to open the file, whichever step failed.
        QFile file(m_fileName);
        file.open(QIODevice::ReadOnly);
        m_lastError = file.errorString();
        return false;
    }
    found = probe->charset;
    m_charsetNote = probe->note;
    m_charValue = probe->charValue;
    // The probe results are kept for the preview and for reopening the file for the second pass.
    m_bomLength = probe->bomLength;
    return true;
}

// Shared NOTE records and SOUR records may be referenced before they appear,
// so one pass over the file collects their texts first: a note's text with
// its CONC/CONT lines, and a source's title (else author, publication, text).
void TGedImporter::appendCommentLater(int personId, const QStringList &lines)
{
    // Nothing is written yet; appendPendingComments writes the queue after resolveChildFamilies.
    m_pendingComments.emplace_back(personId, lines);
}

// Lines that belong to a person whose own record may come later in the file
// are written once every record was read, so that record cannot replace them.
void TGedImporter::appendPendingComments()
{
    for (const auto &[id, lines] : m_pendingComments) {
        std::unique_ptr<TPersonDetail> person = recordStore()->getPersonDetail(id);
        // A queued person whose row cannot be read is skipped.
        if (!person || person->Id == 0)
            continue;
        // The lines are added after the comment the person already has, in queue order.
        person->Kommentar << lines;
        person->update();
    }
    m_pendingComments.clear();
}

void TGedImporter::collectSharedRecords(TGedLineSource &source)
{
    // The first pass adds no messages, because the second pass reads the same lines and reports
    // them itself.
    m_quiet = true;
    startPass();
    TGedEntry entry(*this);
    entry.readNext(source);
    QString mediaId;   // the OBJE record being read
    QString *target = nullptr;        // the text being continued
    enum { None, Note, Source } record = None;
    QString sourceId;
    QString sourceParts[4];           // TITL, AUTH, PUBL, TEXT
    const auto finishSource = [&] {
        // The title is the first non-empty part in the order TITL, AUTH, PUBL, TEXT. A source with
        // only AUTH and TEXT takes its author.
        if (record == Source) {
            QString title;
            for (const QString &part : sourceParts)
                if (title.isEmpty())
                    title = part.trimmed();
            m_sources.insert(sourceId, title);
            sourceId.clear();
            for (QString &part : sourceParts)
                part.clear();
        }
    };
    int partLevel = 0;
    while (entry.level >= 0) {
        if (entry.level == 0) {
            finishSource();
            record = None;
            target = nullptr;
            mediaId.clear();
            if (!entry.xrefId.isEmpty())
                m_recordTags.insert(entry.xrefId, sharedTag(entry.tag));
            if (!entry.xrefId.isEmpty() && entry.tag == u"OBJE")
                mediaId = entry.xrefId;
            if (!entry.xrefId.isEmpty() && entry.tag == u"NOTE") {
                record = Note;
                // A second NOTE with the same xref replaces the first one's text.
                target = &m_notes[entry.xrefId];
                *target = entry.untrimmedValue;
                // Only the first line's leading spaces are removed; continued parts use the
                // untrimmed value, so spaces at CONC joins survive.
                while (target->startsWith(u' '))
                    target->remove(0, 1);
                partLevel = 0;
            } else if (!entry.xrefId.isEmpty() && entry.tag == u"SOUR") {
                record = Source;
                sourceId = entry.xrefId;
            }
        } else if (record != None && target && entry.level == partLevel + 1
                   && (entry.tag == u"CONC" || entry.tag == u"CONT")) {
            // CONT starts a new line and CONC joins directly. Only lines one level below the
            // text's own line continue it: level 1 for a note, level 2 for a source part.
            if (entry.tag == u"CONT")
                *target += u'\n';
            *target += entry.untrimmedValue;
        } else if (record == Source && entry.level == 1) {
            static const QString tags[] = {u"TITL"_s, u"AUTH"_s, u"PUBL"_s, u"TEXT"_s};
            target = nullptr;
            for (int i = 0; i < 4; ++i) {
                if (entry.tag == tags[i]) {
                    target = &sourceParts[i];
                    *target = entry.value;
                    partLevel = 1;
                }
            }
        } else if (entry.level <= partLevel) {
            // A line at or above the text's level ends the continuation.
            target = nullptr;
        }
        if (!mediaId.isEmpty()) {
            // FILE and TITL below the record (5.5), or TITL below FILE (5.5.1)
            TMediaRecord &media = m_mediaRecords[mediaId];
            // Only the first TITL is kept, whether it sits at level 1 or 2; FILE is taken only at
            // level 1.
            if (entry.level == 1 && entry.tag == u"FILE")
                media.file = entry.value;
            else if ((entry.level == 1 || entry.level == 2) && entry.tag == u"TITL" && media.title.isEmpty())
                media.title = entry.value;
        }
        entry.readNext(source);
    }
    finishSource();
    // Trimmed after the pass, once all continuations are joined.
    for (QString &note : m_notes)
        note = note.trimmed();
    m_quiet = false;
}

TGedHeaderPreview TGedImporter::previewHeader()
{
    TGedHeaderPreview preview;
    TGedLineSource source;
    TGedCharset charset = TGedCharset::DosAnsi;
    if (!openSource(source, charset)) {
        preview.error = m_lastError;
        return preview;
    }
    m_quiet = true;
    startPass();
    auto entry = std::make_unique<TGedEntry>(*this);
    entry->readNext(source);
    bool headRead = false;
    bool submitterRead = false;
    // Reading stops as soon as both HEAD and SUBM have been read, or at the end of the file. Each
    // record hands back the line that follows it through takeLookAhead.
    while (entry->level >= 0 && !(headRead && submitterRead)) {
        if (entry->level == 0 && (entry->tag == u"HEAD" || entry->tag == u"SUBM")) {
            const bool head = entry->tag == u"HEAD";
            std::unique_ptr<TGedObject> record = TGedObject::create(*this, std::move(entry));
            record->readRecord(source);
            entry = record->takeLookAhead();
            (head ? headRead : submitterRead) = true;
        } else {
            entry->readNext(source);
        }
    }
    m_quiet = false;
    // A blank line and the detected encoding are added after what the header records left in
    // m_dateiInfo.
    m_dateiInfo << QString() << u"Erkannte Kodierung: "_s + gedCharsetDisplayName(charset);
    if (!m_charsetNote.isEmpty())
        m_dateiInfo << m_charsetNote;
    preview.dateiInfo = m_dateiInfo;
    preview.charset = charset;
    preview.charValue = m_charValue;
    preview.dosAnsi = charset == TGedCharset::DosAnsi;
    return preview;
}

TGedImportSummary TGedImporter::run()
{
    m_summary = TGedImportSummary();
    if (m_target.hasData()) {
        const TAnswer answer = userInterface().ask(
            u"In Ihrer Datenbank befinden sich bereits Daten. Wenn Sie fortfahren, werden diese Daten "
            "mit den GEDCOM-Daten ergänzt. \n\nWollen Sie wirklich fortfahren?"_s,
            btYes | btCancel, TAnswer::Yes);
        // Declining leaves started false, and nothing has been opened or begun.
        if (answer != TAnswer::Yes)
            return m_summary;
    }
    TGedLineSource source;
    TGedCharset charset = TGedCharset::DosAnsi;
    if (!openSource(source, charset)) {
        // The open error becomes a message; beginImport has not been called, so there is nothing
        // to roll back.
        addMessage(m_lastError);
        return m_summary;
    }
    m_summary.started = true;
    openLog();
    if (!m_charsetNote.isEmpty())
        addMessage(m_charsetNote);
    m_target.beginImport();
    bool complete = false;
    try {
        collectSharedRecords(source);
        // The file is opened again with the same charset and BOM length, so the second pass starts
        // at the first record.
        source.close();
        source.open(m_fileName, charset, m_bomLength);
        complete = readAllRecords(source);
        if (complete) {
            resolveChildFamilies();
            appendPendingComments();
            // A false result from commitImport means the user stopped the commit, and the run is
            // treated as cancelled.
            complete = m_target.commitImport();
        }
    } catch (...) {
        // Any exception rolls back, writes the summary and the log, and is passed on to the
        // caller.
        m_target.rollbackImport();
        addMessageSummary();
        flushLog(true);
        throw;
    }
    addMessageSummary();
    if (!complete) {
        m_target.rollbackImport();
        m_summary.cancelled = true;
        addFinalLine(u"Der Import wurde abgebrochen. Die Datenbank ist unverändert."_s);
        flushLog(true);
        showStatus(QString());
        return m_summary;
    }
    showStatus(u"Datenbank-Einträge sind erstellt."_s);
    addFinalLine(u"GEDCOM-Datei ist eingelesen!"_s);
    addFinalLine(u"Falls ungültige oder unbekannte Informationen gefunden "_s);
    addFinalLine(u"wurden, wurden diese ausgegeben und automatisch "_s);
    addFinalLine(u"im Personen-Kommentar gespeichert."_s);
    flushLog(true);
    showStatus(QString());
    return m_summary;
}

bool TGedImporter::readAllRecords(TGedLineSource &source)
{
    TProgressGuard progress(u"GEDCOM-Datei Import"_s, source.size());
    startPass();
    auto entry = std::make_unique<TGedEntry>(*this);
    entry->readNext(source);
    bool trailer = false;
    while (entry->level >= 0) {
        // The first line is saved before the entry is moved into the record, so an error in the
        // record can still name it.
        const int firstLine = entry->lineNumber;
        const QString firstRaw = entry->rawLine;
        // Reassigned for each record, so only a TRLR as the last record counts.
        trailer = entry->level == 0 && entry->tag == u"TRLR";
        std::unique_ptr<TGedObject> record = TGedObject::create(*this, std::move(entry));
        try {
            record->readRecord(source);
        } catch (const std::exception &e) {
            // System failures end the run, which rolls back in run. Errors in the data only cost
            // the record, and reading goes on at the next line.
            if (isSystemFailure(e))
                throw;
            addMessage(u"Fehler in Eintrag beginnend auf Zeile "_s + QString::number(firstLine) + u": "_s
                       + firstRaw);
        }
        entry = record->takeLookAhead();
        // A stop asked for through the progress guard ends reading, and run then rolls back.
        if (!progress.step(source.position()))
            return false;
    }
    // A file cut off (a copy that broke, a full disk when it was written)
    // reads like a shorter file: only the missing trailer tells.
    if (!trailer)
        addMessage(u"Die GEDCOM-Datei endet ohne TRLR-Zeile; sie ist vermutlich unvollständig."_s);
    // Lines cut while reading are reported once, as a count.
    if (source.cutLines() > 0)
        addMessage(u"%1 Zeile(n) länger als 1 MB wurden gekürzt gelesen."_s.arg(source.cutLines()));
    return true;
}
