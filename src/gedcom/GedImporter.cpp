#include "gedcom/GedImporter.h"

#include "gedcom/GedImportTarget.h"
#include "gedcom/GedLineSource.h"
#include "gedcom/GedRecords.h"
#include "store/Person.h"
#include "base/KinloreError.h"
#include "base/UserInterface.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

TGedImportTarget::~TGedImportTarget() = default;

namespace {

QString pointerId(const QString &value)
{
    const QString v = value.trimmed();
    if (v.size() < 3 || !v.startsWith(u'@') || !v.endsWith(u'@'))
        return QString();
    const QString id = v.mid(1, v.size() - 2);
    return id.contains(u'@') ? QString() : id;
}

} // namespace

TGedImporter::TGedImporter(const QString &fileName, TGedImportTarget &target)
    : m_fileName(fileName), m_target(target)
{
}

TGedImporter::~TGedImporter() = default;

void TGedImporter::addMessage(const QString &text)
{
    if (m_quiet)
        return;
    if (m_messages.size() >= kMaxMessages)
        m_messages.removeFirst();
    m_messages << text;
    ++m_summary.messages;
    if (onMessage)
        onMessage(text);
}

void TGedImporter::showStatus(const QString &text)
{
    userInterface().showStatus(text);
}

int TGedImporter::personIdFor(const QString &value)
{
    const QString xref = pointerId(value);
    if (xref.isEmpty())
        return 0;
    if (const int known = m_persons.value(xref, 0))
        return known;
    const int id = m_target.reservePersonId();
    m_persons.insert(xref, id);
    m_placeholders.insert(id);
    m_unwritten.insert(id);
    ++m_summary.persons;
    return id;
}

void TGedImporter::ensureWritten(int id)
{
    if (!m_unwritten.remove(id))
        return;
    TPersonDetail person;
    person.Id = id;
    placeholderParents(id, person.Vater, person.Mutter);
    m_target.insertReservedPerson(person);
}

void TGedImporter::storePlaceholder(TPersonDetail &person)
{
    Q_ASSERT(m_placeholders.contains(person.Id));
    if (m_unwritten.remove(person.Id))
        m_target.insertReservedPerson(person);
    else
        person.update();
    m_placeholders.remove(person.Id);
}

QString TGedImporter::resolveNote(const QString &value) const
{
    const auto it = m_notes.constFind(pointerId(value));
    return it == m_notes.constEnd() ? value : *it;
}

QString TGedImporter::resolveSource(const QString &value) const
{
    const auto it = m_sources.constFind(pointerId(value));
    return it == m_sources.constEnd() ? value : *it;
}

bool TGedImporter::isSharedRecord(const TGedEntry &entry) const
{
    if (entry.level != 0 || entry.xrefId.isEmpty())
        return false;
    if (entry.tag == u"NOTE")
        return m_notes.contains(entry.xrefId);
    if (entry.tag == u"SOUR")
        return m_sources.contains(entry.xrefId);
    return false;
}

bool TGedImporter::openSource(TGedLineSource &source, TGedCharset &found)
{
    // A device or a pipe never ends (/dev/zero) or cannot be read twice.
    const QFileInfo info(m_fileName);
    if (info.exists() && !info.isFile()) {
        m_lastError = u"\"%1\" ist keine gewöhnliche Datei und kann nicht eingelesen werden."_s.arg(
            QDir::toNativeSeparators(m_fileName));
        return false;
    }
    const std::optional<TGedCharsetProbe> probe = probeGedCharset(m_fileName, options.charset);
    if (!probe || !source.open(m_fileName, probe->charset, probe->bomLength)) {
        QFile file(m_fileName);
        file.open(QIODevice::ReadOnly);
        m_lastError = file.errorString();
        return false;
    }
    found = probe->charset;
    m_charValue = probe->charValue;
    m_bomLength = probe->bomLength;
    return true;
}

void TGedImporter::appendCommentLater(int personId, const QStringList &lines)
{
    m_pendingComments.emplace_back(personId, lines);
}

// Lines that belong to a person whose own record may come later in the file
// are written once every record was read, so that record cannot replace them.
void TGedImporter::appendPendingComments()
{
    for (const auto &[id, lines] : m_pendingComments) {
        std::unique_ptr<TPersonDetail> person = recordStore()->getPersonDetail(id);
        if (!person || person->Id == 0)
            continue;
        person->Kommentar << lines;
        person->update();
    }
    m_pendingComments.clear();
}

// Shared NOTE records and SOUR records may be referenced before they appear,
// so one pass over the file collects their texts first: a note's text with
// its CONC/CONT lines, and a source's title (else author, publication, text).
// The same pass notes the spouses and children of each FAM record.
void TGedImporter::collectSharedRecords(TGedLineSource &source)
{
    m_quiet = true;
    lineCounter = 0;
    TGedEntry entry(*this);
    entry.readNext(source);
    QString *target = nullptr;        // the text being continued
    enum { None, Note, Source } record = None;
    QString sourceId;
    QString sourceParts[4];           // TITL, AUTH, PUBL, TEXT
    const auto finishSource = [&] {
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
    int family = -1;                  // number of the FAM record being read
    while (entry.level >= 0) {
        if (entry.level == 0) {
            finishSource();
            record = None;
            target = nullptr;
            family = -1;
            if (entry.tag == u"FAM") {
                family = int(m_families.size());
                m_families.emplace_back();
            } else if (!entry.xrefId.isEmpty() && entry.tag == u"NOTE") {
                record = Note;
                target = &m_notes[entry.xrefId];
                *target = entry.untrimmedValue;
                while (target->startsWith(u' '))
                    target->remove(0, 1);
                partLevel = 0;
            } else if (!entry.xrefId.isEmpty() && entry.tag == u"SOUR") {
                record = Source;
                sourceId = entry.xrefId;
            }
        } else if (family >= 0) {
            if (entry.level == 1 && entry.tag == u"HUSB")
                m_families[size_t(family)].husb = pointerId(entry.value);
            else if (entry.level == 1 && entry.tag == u"WIFE")
                m_families[size_t(family)].wife = pointerId(entry.value);
            else if (entry.level == 1 && entry.tag == u"CHIL" && !pointerId(entry.value).isEmpty())
                m_childFamilies[pointerId(entry.value)].push_back(family);
        } else if (record != None && target && entry.level == partLevel + 1
                   && (entry.tag == u"CONC" || entry.tag == u"CONT")) {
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
            target = nullptr;
        }
        entry.readNext(source);
    }
    finishSource();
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
    lineCounter = 0;
    auto entry = std::make_unique<TGedEntry>(*this);
    entry->readNext(source);
    bool headRead = false;
    bool submitterRead = false;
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
    m_dateiInfo << QString() << u"Erkannte Kodierung: "_s + gedCharsetDisplayName(charset);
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
        if (answer != TAnswer::Yes)
            return m_summary;
    }
    TGedLineSource source;
    TGedCharset charset = TGedCharset::DosAnsi;
    if (!openSource(source, charset)) {
        addMessage(m_lastError);
        return m_summary;
    }
    m_summary.started = true;
    m_target.beginImport();
    bool complete = false;
    try {
        collectSharedRecords(source);
        source.close();
        source.open(m_fileName, charset, m_bomLength);
        complete = readAllRecords(source);
        if (complete) {
            settleChildLinks();
            appendPendingComments();
            complete = m_target.commitImport();
        }
    } catch (...) {
        m_target.rollbackImport();
        throw;
    }
    if (!complete) {
        m_target.rollbackImport();
        m_summary.cancelled = true;
        addMessage(u"Der Import wurde abgebrochen. Die Datenbank ist unverändert."_s);
        showStatus(QString());
        return m_summary;
    }
    showStatus(u"Datenbank-Einträge sind erstellt."_s);
    const int problems = m_summary.messages;
    addMessage(u"GEDCOM-Datei ist eingelesen!"_s);
    addMessage(u"Falls ungültige oder unbekannte Informationen gefunden "_s);
    addMessage(u"wurden, wurden diese ausgegeben und automatisch "_s);
    addMessage(u"im Personen-Kommentar gespeichert."_s);
    m_summary.messages = problems;
    showStatus(QString());
    return m_summary;
}

bool TGedImporter::predictParents(const QString &xref, int &vater, int &mutter)
{
    m_lastPrediction.clear();
    const auto families = m_childFamilies.constFind(xref);
    if (xref.isEmpty() || families == m_childFamilies.constEnd())
        return false;
    int v = 0;
    int m = 0;
    for (const int family : *families) {
        const TFamilyLinks &links = m_families[size_t(family)];
        const int mann = knownPersonId(links.husb);
        const int frau = knownPersonId(links.wife);
        if ((mann == 0 && !links.husb.isEmpty()) || (frau == 0 && !links.wife.isEmpty())) {
            m_lastPrediction.clear();
            return false;
        }
        m_lastPrediction.push_back({family, mann, frau});
        v = mann != 0 ? mann : v;
        m = frau != 0 ? frau : m;
    }
    vater = v;
    mutter = m;
    return true;
}

void TGedImporter::storedWithPredictedParents(int id)
{
    Q_ASSERT(!m_lastPrediction.empty());
    m_predicted.insert(id, TPrediction{std::move(m_lastPrediction), 0});
    m_lastPrediction.clear();
}

void TGedImporter::placeholderParents(int id, int &vater, int &mutter) const
{
    const std::pair<int, int> parents = m_placeholderParents.value(id);
    vater = parents.first;
    mutter = parents.second;
}

void TGedImporter::linkChild(int childId, int family, int mann, int frau)
{
    if (m_placeholders.contains(childId)) {
        std::pair<int, int> &parents = m_placeholderParents[childId];
        parents.first = mann != 0 ? mann : parents.first;
        parents.second = frau != 0 ? frau : parents.second;
        return;
    }
    std::unique_ptr<TPerson> child = nullptr;
    const auto predicted = m_predicted.find(childId);
    if (predicted != m_predicted.end()) {
        TPrediction &p = *predicted;
        if (p.matched < p.families.size() && p.families[p.matched] == TSpouses{family, mann, frau}) {
            if (++p.matched == p.families.size())
                m_predicted.erase(predicted);
            return;   // the row holds the parents already
        }
        // Not foreseen: the row must first hold what the families so far gave.
        child = recordStore()->getPerson(childId);
        if (child) {
            child->Vater = child->Mutter = 0;
            for (size_t i = 0; i < p.matched; ++i) {
                child->Vater = p.families[i].mann != 0 ? p.families[i].mann : child->Vater;
                child->Mutter = p.families[i].frau != 0 ? p.families[i].frau : child->Mutter;
            }
        }
        m_predicted.erase(predicted);
    } else {
        child = recordStore()->getPerson(childId);
    }
    if (!child)
        return;
    if (mann != 0)
        child->Vater = mann;
    if (frau != 0)
        child->Mutter = frau;
    child->update();
}

void TGedImporter::settleChildLinks()
{
    // Placeholders whose record never came: those with a row get the
    // parents their families gave, the others are written with them.
    for (auto it = m_placeholderParents.cbegin(); it != m_placeholderParents.cend(); ++it) {
        if (!m_placeholders.contains(it.key()) || m_unwritten.contains(it.key()))
            continue;
        std::unique_ptr<TPerson> person = recordStore()->getPerson(it.key());
        if (!person)
            continue;
        person->Vater = it->first;
        person->Mutter = it->second;
        person->update();
    }
    std::vector<int> unwritten(m_unwritten.cbegin(), m_unwritten.cend());
    std::sort(unwritten.begin(), unwritten.end());
    for (const int id : unwritten)
        ensureWritten(id);
    m_placeholderParents.clear();
    // Families foreseen but never read (a record that broke off early).
    for (auto it = m_predicted.cbegin(); it != m_predicted.cend(); ++it) {
        std::unique_ptr<TPerson> person = recordStore()->getPerson(it.key());
        if (!person)
            continue;
        int vater = 0;
        int mutter = 0;
        for (size_t i = 0; i < it->matched; ++i) {
            vater = it->families[i].mann != 0 ? it->families[i].mann : vater;
            mutter = it->families[i].frau != 0 ? it->families[i].frau : mutter;
        }
        if (person->Vater != vater || person->Mutter != mutter) {
            person->Vater = vater;
            person->Mutter = mutter;
            person->update();
        }
    }
    m_predicted.clear();
}

bool TGedImporter::readAllRecords(TGedLineSource &source)
{
    TProgressGuard progress(u"GEDCOM-Datei Import"_s, source.size());
    lineCounter = 0;
    m_familyNumber = 0;
    auto entry = std::make_unique<TGedEntry>(*this);
    entry->readNext(source);
    bool trailer = false;
    while (entry->level >= 0) {
        const int firstLine = entry->lineNumber;
        const QString firstRaw = entry->rawLine;
        trailer = entry->level == 0 && entry->tag == u"TRLR";
        std::unique_ptr<TGedObject> record = TGedObject::create(*this, std::move(entry));
        try {
            record->readRecord(source);
        } catch (const std::exception &e) {
            if (isSystemFailure(e))
                throw;
            addMessage(u"Fehler in Eintrag beginnend auf Zeile "_s + QString::number(firstLine) + u": "_s
                       + firstRaw);
        }
        entry = record->takeLookAhead();
        if (!progress.step(source.position()))
            return false;
    }
    // A file cut off (a copy that broke, a full disk when it was written)
    // reads like a shorter file: only the missing trailer tells.
    if (!trailer)
        addMessage(u"Die GEDCOM-Datei endet ohne TRLR-Zeile; sie ist vermutlich unvollständig."_s);
    if (source.cutLines() > 0)
        addMessage(u"%1 Zeile(n) länger als 1 MB wurden gekürzt gelesen."_s.arg(source.cutLines()));
    return true;
}
