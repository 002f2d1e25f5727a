/*
 * Runs a whole HTML site job. run() prepares the output directory and walks the persons, filing
 * each into registers, date lists and the album. It then orders these collections and writes the
 * stylesheet, start page and selected documents, followed by the person pages through
 * THtmlPageWriter. Media are published on demand through publishMedia. A write failure anywhere
 * throws EHtmlWrite, which run() catches. Only a completed run goes on to offer the deletion of
 * stale person pages.
 */
#include "html/HtmlFile.h"
#include "html/HtmlGenerator.h"
#include "html/HtmlPageWriter.h"

#include "base/FileUtils.h"
#include "base/SafeFile.h"
#include "base/TextUtils.h"
#include "base/UserInterface.h"
#include "imaging/PictureLoader.h"
#include "store/AhnenDB.h"
#include "store/Person.h"
#include "store/PersonIterator.h"
#include "store/engine/Table.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace {

// Pictures a browser shows as they are; the other picture kinds of the
// database (TGA, PCX, DIB, RLE) are published as PNG copies.
bool isBrowserPicture(const QString &suffix)
{
    return suffix == u"BMP" || suffix == u"JPG" || suffix == u"JIF" || suffix == u"GIF";
}

bool isConvertedPicture(const QString &suffix)
{
    return suffix == u"TGA" || suffix == u"PCX" || suffix == u"DIB" || suffix == u"RLE";
}

QString upperSuffix(const QString &file)
{
    // Backslashes count as separators, and the text after the last dot is uppercased: "a\\b.jpg"
    // gives "JPG" and a name without a dot gives an empty suffix.
    const QString name = QString(file).replace(u'\\', u'/').section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toUpper();
}

// Copies `from` to `to` through TSafeFile, 1 MB at a time.
TResult<void> copyThroughSafeFile(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return resultError(u"Die Datei \"%1\" kann nicht gelesen werden: %2"_s.arg(from, source.errorString()));
    TSafeFile target(to);
    if (!target.open())
        return resultError(target.errorText());
    while (!source.atEnd()) {
        // 1 << 20 bytes, which is 1 MiB, are read per step. An empty block without a read error
        // only happens at the end and writes nothing.
        const QByteArray block = source.read(1 << 20);
        if (block.isEmpty() && source.error() != QFile::NoError)
            return resultError(u"Die Datei \"%1\" kann nicht gelesen werden: %2"_s.arg(from, source.errorString()));
        if (!target.write(block))
            return resultError(target.errorText());
    }
    // The target becomes visible under its own name only through commit(); every earlier return
    // leaves it uncommitted.
    return target.commit();
}

} // namespace

QString mediaBareName(const QString &file)
{
    return QString(file).replace(u'\\', u'/').section(u'/', -1);
}

bool THtmlGenerator::isWebPicture(const QString &file) const
{
    const QString suffix = upperSuffix(file);
    // TGA, PCX, DIB and RLE count as web pictures only when media are copied, because only then
    // are PNG versions produced.
    return isBrowserPicture(suffix) || (m_options.copyMedia && isConvertedPicture(suffix));
}

QString THtmlGenerator::prepareDirectory()
{
    // A failed option check and a directory that still is not a directory after mkpath are
    // reported the same way: shown to the user and returned.
    QString problem = checkHtmlOptions(m_options);
    if (problem.isEmpty()) {
        QDir().mkpath(m_options.directory);
        if (!QFileInfo(m_options.directory).isDir())
            problem = u"Verzeichnis %1 konnte nicht erstellt werden!"_s.arg(m_options.directory);
    }
    if (!problem.isEmpty()) {
        userInterface().errorBox(problem);
        return problem;
    }
    // The directory is made absolute so that later relative media paths and page paths do not
    // depend on the current directory.
    m_options.directory = QDir(m_options.directory).absolutePath();
    return QString();
}

TResult<TJobEnd> THtmlGenerator::run()
{
    if (const QString problem = prepareDirectory(); !problem.isEmpty())
        return resultError(problem);
    m_summary = THtmlRunSummary();
    try {
        // The progress total is two steps per record: walkPersons counts persons walked, and
        // writePersonPages continues from the record count with the pages written.
        const qint64 total = qint64(m_db.personTable().recordCount()) * 2;
        TProgressGuard progress(u"HTML-Dateien erstellen"_s, total);
        // Cancelling during the walk returns before any file is written.
        if (!walkPersons(progress))
            return TJobEnd::Cancelled;
        orderCollections();
        if (!writeSite(progress))
            return TJobEnd::Cancelled;
    } catch (const EHtmlWrite &e) {
        userInterface().errorBox(e.text);
        return resultError(e.text);
    }
    // Stale pages are looked for only after a complete run; a cancel or a write failure returns
    // before this point.
    finishStalePages();
    userInterface().informationBox(u"Dateien wurden erstellt."_s);
    return TJobEnd::Done;
}

bool THtmlGenerator::walkPersons(TProgressGuard &progress)
{
    m_persons.clear();
    m_pageIds.clear();
    TProgressThrottle throttle;
    throttle.restart();
    qint64 steps = 0;
    TPersonIterator walk(m_db, u"Nachname;Vorname;Geburt"_s);
    for (std::unique_ptr<TPersonDetail> person = walk.current(); person; person = walk.next()) {
        ++steps;
        // steps also counts persons that are filtered out, so progress follows the database walk
        // and not the pages produced.
        if (throttle.due() && !progress.step(steps))
            return false;
        // When exportSelected is on and no isSelected callback is set, every person is left out.
        if (m_options.exportSelected && !(m_options.isSelected && m_options.isSelected(person->Id)))
            continue;
        if (m_options.admits && !m_options.admits(*person))
            continue;
        collectPerson(*person);
    }
    m_walked = true;
    return true;
}

void THtmlGenerator::collectPerson(TPersonDetail &person)
{
    // Registers, date lists and the album store this position in m_persons, not the database Id.
    const int index = int(m_persons.size());
    m_persons.push_back(TSummary{person.Id, attr(0) ? person.identText() : person.nameWithLifeDatesAndPlace(),
                                 person.childSortKey()});
    if (person.Id > 0) {
        // The vector grows by an extra half of its size to avoid resizing for every new Id.
        // Starting from size 0, Id 10 gives size 11, and a later Id 20 then gives 21 + 5 = 26.
        if (size_t(person.Id) >= m_pageIds.size())
            m_pageIds.resize(size_t(person.Id) + 1 + m_pageIds.size() / 2, 0);
        m_pageIds[size_t(person.Id)] = 1;
    }
    collectPlaces(person, index);
    // A collection is filled when either its register page or its list page is switched on,
    // because both are built from it.
    auto wanted = [this](THtmlDocument reg, THtmlDocument list) { return on(reg) || on(list); };
    if (wanted(THtmlDocument::Berufe, THtmlDocument::ListBeruf)) {
        m_berufe.addCommaList(person.Beruf, index);
        m_berufe.addCommaList(person.Ausbildung, index);
    }
    if (wanted(THtmlDocument::FirstNames, THtmlDocument::ListFirstName))
        m_firstNames.addCommaList(person.Vorname, index);
    if (wanted(THtmlDocument::LastNames, THtmlDocument::ListLastName))
        m_lastNames.addCommaList(person.Nachname, index);
    if (on(THtmlDocument::ListBirth)) {
        const GenDate birth = person.birthOrBaptismDate();
        if (!birth.isEmpty())
            m_births.push_back(TDated{birth, index});
    }
    if (on(THtmlDocument::ListDeath)) {
        const GenDate death = person.deathOrBurialDate();
        if (!death.isEmpty())
            m_deaths.push_back(TDated{death, index});
    }
    if (wanted(THtmlDocument::Quellen, THtmlDocument::ListQuelle))
        collectSources(person, index);
    if (on(THtmlDocument::Fotos)) {
        for (const auto &media : person.media()) {
            if (isWebPicture(media->File))
                m_album.push_back(TAlbumPicture{index, media->Title, absoluteMediaPath(media->File, m_options.mediaDirectory),
                                                media->AutoInc});
        }
    }
}

void THtmlGenerator::collectPlaces(const TPersonDetail &person, int index)
{
    auto wanted = [this](THtmlDocument reg, THtmlDocument list) { return on(reg) || on(list); };
    if (wanted(THtmlDocument::Places, THtmlDocument::ListPlace)) {
        if (m_options.placeOrt)
            m_places.addCommaList(person.Ort, index);
        // Birth, baptism, death and burial places are filed whole, while the living place and the
        // Bürgerort are split at commas.
        const std::pair<bool, const QString *> whole[] = {{m_options.placeGeburt, &person.GeburtOrt},
                                                          {m_options.placeTaufe, &person.TaufeOrt},
                                                          {m_options.placeTod, &person.TodOrt},
                                                          {m_options.placeBestattung, &person.BestattungOrt}};
        for (const auto &[ticked, place] : whole) {
            if (ticked && !place->isEmpty())
                m_places.add(*place, index);
        }
        if (m_options.placeBuergerort)
            m_places.addCommaList(person.BuergerOrt, index);
    }
    if (wanted(THtmlDocument::Buergerorte, THtmlDocument::ListBuergerort))
        m_buergerorte.addCommaList(person.BuergerOrt, index);
}

void THtmlGenerator::collectSources(const TPersonDetail &person, int index)
{
    const QString *texts[] = {&person.Quelle, &person.GeburtQuelle, &person.TodQuelle, &person.TaufeQuelle,
                              &person.BestattungQuelle};
    QString separator;
    for (size_t i = 0; i < std::size(texts); ++i) {
        const QString &text = *texts[i];
        if (text.isEmpty())
            continue;
        // A source text equal to one in an earlier field is skipped, so identical sources on
        // several events are split and filed once.
        bool seen = false;
        for (size_t j = 0; j < i && !seen; ++j)
            seen = *texts[j] == text;
        if (seen)
            continue;
        const int parts = sourceCount(text, separator);
        for (int n = 1; n <= parts; ++n) {
            const QString part = sourcePart(text, n, separator);
            // Empty parts are not filed as headings.
            if (!part.isEmpty())
                m_sources.add(part, index);
        }
    }
}

void THtmlGenerator::orderCollections()
{
    // Equal keys latest-visited first: a new key goes before the equal ones
    // already in a sorted person list.
    auto byKey = [](std::vector<TDated> &list) {
        std::sort(list.begin(), list.end(), [](const TDated &a, const TDated &b) {
            const int c = QString::compare(a.key, b.key);
            // The tie rule puts the higher person index first.
            return c != 0 ? c < 0 : a.person > b.person;
        });
    };
    byKey(m_births);
    byKey(m_deaths);
    m_order.resize(m_persons.size());
    std::iota(m_order.begin(), m_order.end(), 0);
    // The person pages follow each person's sort key, and on equal keys the later-visited person
    // comes first, as with the date lists.
    std::sort(m_order.begin(), m_order.end(), [this](int a, int b) {
        const int c = QString::compare(m_persons[size_t(a)].sortKey, m_persons[size_t(b)].sortKey);
        return c != 0 ? c < 0 : a > b;
    });
    // position inverts m_order, so the album follows the page order; the stable sort keeps each
    // person's pictures in media order.
    std::vector<int> position(m_persons.size());
    for (size_t i = 0; i < m_order.size(); ++i)
        position[size_t(m_order[i])] = int(i);
    std::stable_sort(m_album.begin(), m_album.end(), [&](const TAlbumPicture &a, const TAlbumPicture &b) {
        return position[size_t(a.person)] < position[size_t(b.person)];
    });
    // order() must run before regroupByInitial(), because regroupOrder expects headings already in
    // whole-heading order.
    for (THtmlRegister *reg : {&m_places, &m_buergerorte, &m_berufe, &m_lastNames, &m_firstNames, &m_sources}) {
        reg->order();
        reg->regroupByInitial();
    }
}

void THtmlGenerator::writeFile(const QString &name, const std::function<void(THtmlFile &)> &body, bool withBom)
{
    // Each document is written directly to disk through THtmlFile. Failures in opening and
    // finishing both become EHtmlWrite, which ends the run in run().
    THtmlFile file(QDir(m_options.directory).filePath(name), withBom);
    if (!file.open())
        throw EHtmlWrite{file.errorText()};
    body(file);
    if (!file.finish())
        throw EHtmlWrite{file.errorText()};
    ++m_summary.files;
    m_summary.bytes += file.bytesWritten();
}

bool THtmlGenerator::writeSite(TProgressGuard &progress)
{
    // The stylesheet is written without a BOM, unlike the pages, which use the default of
    // writeFile.
    writeFile(u"kinlore.css"_s, [this](THtmlFile &file) { file.put(THtml::raw(styleSheet())); }, false);
    writeFile(documentFileName(THtmlDocument::Start), [this](THtmlFile &file) { writeStartPage(file); });
    // Documents are written in this fixed order, and each one only when it is switched on.
    static const THtmlDocument order[] = {
        THtmlDocument::FirstNames,     THtmlDocument::LastNames,     THtmlDocument::Places,
        THtmlDocument::Buergerorte,    THtmlDocument::Quellen,       THtmlDocument::Fotos,
        THtmlDocument::Berufe,         THtmlDocument::ListBirth,     THtmlDocument::ListFirstName,
        THtmlDocument::ListLastName,   THtmlDocument::ListDeath,     THtmlDocument::ListBuergerort,
        THtmlDocument::ListQuelle,     THtmlDocument::ListBeruf,     THtmlDocument::ListPlace,
    };
    for (const THtmlDocument document : order) {
        if (!on(document))
            continue;
        writeFile(documentFileName(document), [&](THtmlFile &file) {
            writePageHead(file, titleOf(document), document == THtmlDocument::Fotos ? pictureScript() : THtml());
            writeDocument(file, document);
            writePageFoot(file);
        });
    }
    if (!on(THtmlDocument::Persons))
        return true;
    // Person pages come last. They use the record count as the starting value for progress.
    return writePersonPages(progress, m_db.personTable().recordCount());
}

bool THtmlGenerator::writePersonPages(TProgressGuard &progress, qint64 walked)
{
    TProgressThrottle throttle;
    throttle.restart();
    // Leaving by a cancel still destroys the writer, and its destructor waits until every page
    // already submitted has been written.
    THtmlPageWriter pages;
    qint64 written = 0;
    for (const int index : m_order) {
        if (throttle.due() && !progress.step(walked + written))
            return false;
        ++written;
        const int id = m_persons[size_t(index)].id;
        const std::unique_ptr<TPersonDetail> person = m_db.getPersonDetail(id);
        // A person missing from the database by now gets no page but still counts as written for
        // progress.
        if (!person || person->Id <= 0)
            continue;
        THtmlFile file;
        // A THtmlFile without a path collects the page in memory; takeBytes hands the buffer to
        // the writer threads.
        file.open();
        writePageHead(file,
                      T(htmlDocumentInfo(THtmlDocument::Persons).titleText) + T(m_options.title) + H(u"<br>")
                          + T(person->nameWithLifeDatesAndPlace()),
                      pictureScript());
        writePersonPage(file, *person);
        writePageFoot(file);
        QByteArray bytes = file.takeBytes();
        m_summary.bytes += bytes.size();
        // The bytes are counted when submitted, and a page is counted as a file once it is queued.
        if (!pages.submit(QDir(m_options.directory).filePath(personPageFileName(id)), std::move(bytes)))
            throw EHtmlWrite{pages.error()};
        ++m_summary.files;
        ++m_summary.personPages;
    }
    if (!pages.finish())
        throw EHtmlWrite{pages.error()};
    return true;
}

void THtmlGenerator::writeDocument(THtmlFile &file, THtmlDocument document)
{
    using D = THtmlDocument;
    switch (document) {
    case D::FirstNames:
    case D::LastNames:
    case D::Places:
    case D::Buergerorte:
    case D::Berufe:
    case D::Quellen:
        writeRegisterPage(file, document);
        break;
    case D::ListFirstName:
    case D::ListLastName:
    case D::ListPlace:
    case D::ListBuergerort:
    case D::ListBeruf:
        writeNameList(file, document);
        break;
    case D::ListQuelle:
        writeSourceList(file);
        break;
    case D::ListBirth:
        writeDateList(file, m_births, u"Personenliste sortiert nach Geburts- bzw. Taufdatum "_s);
        break;
    case D::ListDeath:
        writeDateList(file, m_deaths, u"Personenliste sortiert nach Sterbe- bzw. Bestattungsdatum "_s);
        break;
    case D::Fotos:
        writePhotoAlbum(file);
        break;
    // Start and person pages never reach this point, because writeSite writes them directly.
    case D::Start:
    case D::Persons:
        Q_ASSERT(false);
        break;
    }
}

THtml THtmlGenerator::mediaPath(const TMedia &media)
{
    return publishMedia(absoluteMediaPath(media.File, m_options.mediaDirectory), media.AutoInc);
}

THtml THtmlGenerator::publishMedia(const QString &absoluteFile, int autoInc)
{
    // The path is made absolute after backslashes become slashes, so the same file gives the same
    // map key however it was written.
    const QString source = QFileInfo(QString(absoluteFile).replace(u'\\', u'/')).absoluteFilePath();
    if (!m_options.copyMedia) {
        // Without copying, the page links to the file where it is. When relativeFilePath still
        // returns an absolute path, for example on another drive, a file URL is used instead.
        const QString relative = QDir(m_options.directory).relativeFilePath(source);
        if (QDir::isAbsolutePath(relative))
            return THtml::fileUrl(source);
        return THtml::relativeUrl(relative);
    }
    const auto known = m_publishedBySource.constFind(source);
    if (known != m_publishedBySource.constEnd())
        return THtml::relativeUrl(known.value());
    QString name = mediaBareName(source);
    // An empty THtml tells callers to leave the item out.
    if (name.isEmpty() || name == u"." || name == u"..")
        return THtml();
    const bool convert = isConvertedPicture(upperSuffix(name));
    if (convert)
        name += u".png"_s;
    // Two different files of one name: the second is published under its
    // media number, which stays the same from run to run.
    if (const auto taken = m_published.constFind(name.toCaseFolded()); taken != m_published.constEnd() && *taken != source)
        name = QString::number(autoInc) + u'_' + name;
    // The name is recorded before copying, so later references reuse it even if this copy is
    // skipped.
    m_published.insert(name.toCaseFolded(), source);
    m_publishedBySource.insert(source, name);

    const QString target = QDir(m_options.directory).filePath(name);
    const QFileInfo info(source);
    // An existing target is never overwritten, even when its source file has since changed.
    if (QFileInfo::exists(target))
        return THtml::relativeUrl(name);   // copies of earlier runs are kept
    if (!info.isFile()) {
        userInterface().logMessage(u"Nicht kopiert, keine gewöhnliche Datei: %1"_s.arg(source));
        return THtml::relativeUrl(name);
    }
    TResult<void> copied;
    if (convert) {
        const QImage picture = loadPicture(source);
        if (picture.isNull()) {
            userInterface().logMessage(u"Nicht kopiert, das Bild ist nicht lesbar: %1"_s.arg(source));
            return THtml::relativeUrl(name);
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The PNG is encoded in memory and then written as one file through writeFileSafely.
        picture.save(&buffer, "PNG");
        copied = writeFileSafely(target, png);
    } else {
        copied = copyThroughSafeFile(source, target);
    }
    if (!copied) {
        // A source that cannot be read is referred to all the same; a
        // target that cannot be written ends the run.
        if (!QFile(source).open(QIODevice::ReadOnly)) {
            userInterface().logMessage(copied.error());
            return THtml::relativeUrl(name);
        }
        throw EHtmlWrite{copied.error()};
    }
    ++m_summary.files;
    m_summary.bytes += QFileInfo(target).size();
    // A path that relativeMediaPath returns unchanged is logged as lying outside the media
    // directory.
    if (relativeMediaPath(source, m_options.mediaDirectory) == source)
        userInterface().logMessage(u"Kopiert von außerhalb des Medienverzeichnisses: %1"_s.arg(source));
    return THtml::relativeUrl(name);
}

void THtmlGenerator::finishStalePages()
{
    if (!on(THtmlDocument::Persons))
        return;
    // The pattern matches the person page base name, digits and the configured extension. Escaping
    // keeps dots in the base name and the extension literal.
    const QRegularExpression page(u"^"_s + QRegularExpression::escape(htmlDocumentInfo(THtmlDocument::Persons).baseName)
                                  + u"(\\d+)\\."_s + QRegularExpression::escape(m_options.extension) + u'$');
    QStringList stale;
    for (QDirIterator it(m_options.directory, QDir::Files); it.hasNext();) {
        it.next();
        const QRegularExpressionMatch m = page.match(it.fileName());
        if (!m.hasMatch())
            continue;
        const int id = m.captured(1).toInt();
        // A page is stale when its Id got no page in this run, or when its name differs from the
        // canonical one, for example through leading zeros in the number.
        if (!hasPage(id) || it.fileName() != personPageFileName(id))
            stale << it.fileName();
    }
    m_summary.stalePages = int(stale.size());
    if (stale.isEmpty())
        return;
    const QString question =
        u"Im Verzeichnis %1 liegen %2 Karteiblätter eines früheren Laufs, die nicht zu den erzeugten Seiten gehören. Sollen sie gelöscht werden?"_s
            .arg(m_options.directory)
            .arg(stale.size());
    // The default answer is No, and nothing is deleted unless the user answers Yes.
    if (userInterface().ask(question, btYes | btNo, TAnswer::No) != TAnswer::Yes)
        return;
    QDir dir(m_options.directory);
    for (const QString &name : stale)
        dir.remove(name);
    m_summary.staleDeleted = true;
}
