/*
 * GoogleTest cases for the person helpers that work without a window: the media type by extension,
 * converting a chosen media file to the name kept in the database and back, the length limit on
 * that name, dialog texts, swapping and saving media rows, the married-name proposal, and
 * planning, classifying and storing fact rows. Most tests run a table of cases in a loop and label
 * each failure with its case. TRecordingStore turns each storage call into a text line, so the
 * writes are checked as a list of strings.
 */
#include "common/TestSupport.h"
#include "person/DiverseRows.h"
#include "person/PersonMedia.h"
#include "RecordingStore.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Case does not matter (QTM, Mpg, GIF, JPG) and a directory part before the name is ignored. An
// extension outside the list (jpeg, png), a bare "wav" without a dot, or an empty name gives "?".
TEST(PersonMedia, TypeByUpperCasedExtension)
{
    struct Case { QString file, type; };
    const Case cases[] = {
        {u"film.QTM"_s, u"Video"_s}, {u"film.avi"_s, u"Video"_s}, {u"film.Mpg"_s, u"Video"_s},
        {u"ton.wav"_s, u"Ton"_s},
        {u"a.bmp"_s, u"Bild"_s}, {u"a.GIF"_s, u"Bild"_s}, {u"a.jpg"_s, u"Bild"_s}, {u"a.jif"_s, u"Bild"_s},
        {u"a.dib"_s, u"Bild"_s}, {u"a.rle"_s, u"Bild"_s}, {u"a.tga"_s, u"Bild"_s}, {u"a.pcx"_s, u"Bild"_s},
        {u"sub\\hochzeit.JPG"_s, u"Bild"_s},
        {u"a.jpeg"_s, u"?"_s}, {u"a.png"_s, u"?"_s}, {u"wav"_s, u"?"_s}, {u""_s, u"?"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mediaType(c.file), c.type) << c.file.toStdString();
}

// A file is made relative only when it lies strictly below the media directory once "." and ".."
// steps are resolved and "\" and "/" are treated alike; the result then uses "/". The directory
// itself, a sibling such as media2 that merely starts the same, a path that leaves again through
// "..", an already relative name, and any name when no directory is set all come back exactly as
// given.
TEST(PersonMedia, StoredNameIsRelativeBelowTheMediaDirectory)
{
    struct Case { const char *name; QString dir, file, stored; };
    const Case cases[] = {
        {"directly below",          u"/db/media/"_s, u"/db/media/opa.jpg"_s,           u"opa.jpg"_s},
        {"in a subdirectory",       u"/db/media/"_s, u"/db/media/1910/opa.jpg"_s,      u"1910/opa.jpg"_s},
        {"directory without slash", u"/db/media"_s,  u"/db/media/opa.jpg"_s,           u"opa.jpg"_s},
        {"dot steps resolved",      u"/db/./media/"_s, u"/db/x/../media/opa.jpg"_s,    u"opa.jpg"_s},
        {"outside",                 u"/db/media/"_s, u"/home/anna/opa.jpg"_s,          u"/home/anna/opa.jpg"_s},
        {"sibling with same start", u"/db/media/"_s, u"/db/media2/opa.jpg"_s,          u"/db/media2/opa.jpg"_s},
        {"up and out again",        u"/db/media/"_s, u"/db/media/../opa.jpg"_s,        u"/db/media/../opa.jpg"_s},
        {"the directory itself",    u"/db/media/"_s, u"/db/media/"_s,                  u"/db/media/"_s},
        {"windows directory",       u"C:\\Daten\\media\\"_s, u"C:\\Daten\\media\\1910\\opa.jpg"_s, u"1910/opa.jpg"_s},
        {"mixed separators",        u"C:\\Daten\\media"_s,   u"C:/Daten/media/opa.jpg"_s,          u"opa.jpg"_s},
        {"windows file outside",    u"C:\\Daten\\media\\"_s, u"D:\\Bilder\\opa.jpg"_s,             u"D:\\Bilder\\opa.jpg"_s},
        {"already relative",        u"/db/media/"_s, u"1910\\opa.jpg"_s,               u"1910\\opa.jpg"_s},
        {"no media directory",      u""_s,           u"/db/media/opa.jpg"_s,           u"/db/media/opa.jpg"_s},
        {"empty name",              u"/db/media/"_s, u""_s,                            u""_s},
    };
    for (const Case &c : cases) {
        // Adds the case name to every failure reported in this iteration.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(storedMediaName(c.file, c.dir), c.stored);
    }
}

// A name is absolute when it starts with a backslash, has a drive letter or is absolute for the
// platform, and is then returned unchanged. A relative name with either separator is joined below
// the directory with "/" separators. Each case is checked with and without the directory's
// trailing slash.
TEST(PersonMedia, AbsoluteNameOfAStoredName)
{
    struct Case { const char *name; QString stored, absolute; bool isAbsolute; };
    const Case cases[] = {
        {"relative",           u"opa.jpg"_s,             u"/db/media/opa.jpg"_s,           false},
        {"relative with \\",   u"1910\\hochzeit.jpg"_s,  u"/db/media/1910/hochzeit.jpg"_s, false},
        {"relative with /",    u"1910/hochzeit.jpg"_s,   u"/db/media/1910/hochzeit.jpg"_s, false},
        {"leading backslash",  u"\\\\server\\a.jpg"_s,   u"\\\\server\\a.jpg"_s,           true},
        {"drive",              u"C:\\Bilder\\a.jpg"_s,   u"C:\\Bilder\\a.jpg"_s,           true},
        {"platform absolute",  u"/home/anna/a.jpg"_s,    u"/home/anna/a.jpg"_s,            true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isAbsoluteMediaName(c.stored), c.isAbsolute);
        EXPECT_EQ(absoluteMediaName(c.stored, u"/db/media/"_s), c.absolute);
        EXPECT_EQ(absoluteMediaName(c.stored, u"/db/media"_s), c.absolute);
    }
    // What is stored relative comes back as the chosen file.
    const QString chosen = u"/db/media/1910/opa.jpg"_s;
    // Worked trace: "/db/media/1910/opa.jpg" is stored as "1910/opa.jpg", and joining that below
    // "/db/media/" gives the chosen path again.
    EXPECT_EQ(absoluteMediaName(storedMediaName(chosen, u"/db/media/"_s), u"/db/media/"_s), chosen);
}

// The limit lies between 59 characters, which fit, and 60, which are refused; an empty name fits.
// The message names both the refused file and the media directory, where a file would get a short
// relative name.
TEST(PersonMedia, NamesOfSixtyCharactersAreRefused)
{
    EXPECT_TRUE(fitsMediaName(QString(59, u'a')));
    EXPECT_FALSE(fitsMediaName(QString(60, u'a')));
    EXPECT_TRUE(fitsMediaName(QString()));
    EXPECT_EQ(mediaNameTooLongMessage(u"/lang/opa.jpg"_s, u"/db/media/"_s),
              u"Der Dateiname \"/lang/opa.jpg\" ist zu lang und kann nicht gespeichert werden.\n\n"
              u"Legen Sie die Mediadatei im Multimediaverzeichnis \"/db/media/\" ab, dann wird der "
              u"Dateiname korrekt gespeichert."_s);
}

// The title quotes the person's ident text and, as the expected string shows, has no blank before
// "auswählen". The delete question shows the file followed by the title in parentheses.
TEST(PersonMedia, DialogTextsAndQuestion)
{
    EXPECT_EQ(mediaDialogTitle(u"Hans Huber [1]"_s), u"Bild für \"Hans Huber [1]\"auswählen"_s);
    const QStringList filters = mediaDialogFilters();
    ASSERT_FALSE(filters.isEmpty());
    EXPECT_TRUE(filters.first().startsWith(u"Multimedia ("_s));
    EXPECT_TRUE(filters.first().contains(u"*.GIF"_s));   // offered though not named in the old text
    EXPECT_EQ(filters.last(), u"Alle (*)"_s);
    for (const QString &f : filters)   // Qt splits patterns at blanks only
        EXPECT_FALSE(f.contains(u';')) << f.toStdString();

    TMedia m;
    m.File = u"opa.jpg"_s;
    m.Title = u"Opa"_s;
    EXPECT_EQ(mediaDeleteQuestion(m), u"Soll die Verbindung zur Datei \"opa.jpg (Opa)\" wirklich gelöscht werden?"_s);
}

// Three rows of person 7 with AutoInc 1 to 3. Exchanging rows 1 and 2 swaps title and file, but
// each row keeps its AutoInc, so the database keys stay where they were and only the content
// moves. Nothing is written until saveModifiedMedia.
TEST(PersonMedia, ExchangeKeepsIdentityAndSaveWritesOnlyModified)
{
    TRecordingStore store;
    TMediae media;
    for (int i = 1; i <= 3; ++i) {
        auto m = std::make_unique<TMedia>();
        m->AutoInc = i;
        m->Id = 7;
        m->Title = u"T%1"_s.arg(i);
        m->File = u"f%1.jpg"_s.arg(i);
        media.Insert(std::move(m));
    }
    exchangeMediaContent(*media.at(1), *media.at(2));
    EXPECT_EQ(media.at(1)->AutoInc, 2);
    EXPECT_EQ(media.at(1)->Title, u"T3"_s);
    EXPECT_EQ(media.at(1)->File, u"f3.jpg"_s);
    EXPECT_EQ(media.at(2)->Title, u"T2"_s);
    EXPECT_EQ(media.at(2)->File, u"f2.jpg"_s);
    EXPECT_FALSE(media.at(0)->Modified);
    EXPECT_TRUE(store.writes.isEmpty());

    // Returns how many rows were written: the two exchanged ones, in collection order, each under
    // its own AutoInc with its new content. Saving clears Modified, so the second call writes
    // nothing and returns 0.
    EXPECT_EQ(saveModifiedMedia(media), 2);
    EXPECT_EQ(store.writes, (QStringList{u"updateMedia 2 7 T3|f3.jpg"_s, u"updateMedia 3 7 T2|f2.jpg"_s}));
    for (const auto &m : media)
        EXPECT_FALSE(m->Modified);
    EXPECT_EQ(saveModifiedMedia(media), 0);
}

// The husband's name is the proposal; with beide set and both names known, they are joined with a
// hyphen. With beide set an empty side is left out, but with beide unset an empty husband name
// gives an empty proposal even when the wife has a name.
TEST(PersonMedia, MarriedNameProposal)
{
    struct Case { QString husband, wife; bool beide; QString proposal; };
    const Case cases[] = {
        {u"Huber"_s, u"Meier"_s, false, u"Huber"_s},
        {u"Huber"_s, u"Meier"_s, true, u"Huber-Meier"_s},
        {u"Huber"_s, u""_s, true, u"Huber"_s},
        {u""_s, u"Meier"_s, true, u"Meier"_s},
        {u""_s, u"Meier"_s, false, u""_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(proposedMarriedName(c.husband, c.wife, c.beide), c.proposal)
            << c.husband.toStdString() << " " << c.wife.toStdString() << " " << c.beide;
}

// --- facts -----------------------------------------------------------------

std::unique_ptr<TDiverses> fact(int autoInc, const QString &title, const QString &text)
{
    // Builds an unsaved fact with only AutoInc, Title and Text set, for the tables below.
    auto d = std::make_unique<TDiverses>();
    d->AutoInc = autoInc;
    d->Title = title;
    d->Text = text;
    return d;
}

// Each configured title gets one row, in configured order, holding the first fact with exactly
// that title or nullptr. Every fact not taken then follows in collection order as its own row.
// Fact 2 fills "Konfession", so facts 1, 3 and 4 come after the three configured rows.
TEST(FactRows, ConfiguredTitlesFirstThenUnmatchedFacts)
{
    TDiverse facts;
    facts.Insert(fact(1, u"Militär"_s, u"1914-1918"_s));     // title no longer configured
    facts.Insert(fact(2, u"Konfession"_s, u"ref."_s));
    facts.Insert(fact(3, u"konfession"_s, u"kath."_s));      // exact comparison only
    facts.Insert(fact(4, u"Konfession"_s, u"später kath."_s));  // the row already shows fact 2
    const QStringList titles = {u"Beruf"_s, u"Konfession"_s, u"Spitzname"_s};

    const std::vector<TFactRowPlan> rows = planFactRows(titles, facts);
    struct Expected { QString title; TDiverses *record; };
    const Expected expected[] = {
        {u"Beruf"_s, nullptr},
        {u"Konfession"_s, facts.at(1)},
        {u"Spitzname"_s, nullptr},
        {u"Militär"_s, facts.at(0)},
        {u"konfession"_s, facts.at(2)},
        {u"Konfession"_s, facts.at(3)},
    };
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].title, expected[i].title);
        EXPECT_EQ(rows[i].record, expected[i].record);
    }
    EXPECT_TRUE(planFactRows({}, TDiverse()).empty());
}

// The text is judged after trimming. Without a record, a non-empty text is inserted whether or not
// the row is marked changed, and a blank one needs nothing. With a record, only a changed row is
// written: as an update, or as a delete when the text is empty or blank.
TEST(FactRows, SaveActionByTextRecordAndChange)
{
    TDiverses record;
    struct Case { const char *name; QString text; bool hasRecord, changed; TFactAction action; };
    const Case cases[] = {
        {"new text",               u"ref."_s, false, true,  TFactAction::Insert},
        {"new text, mark unset",   u"ref."_s, false, false, TFactAction::Insert},
        {"changed record",         u"ref."_s, true,  true,  TFactAction::Update},
        {"untouched record",       u"ref."_s, true,  false, TFactAction::None},
        {"cleared record",         u""_s,     true,  true,  TFactAction::Delete},
        {"blanked record",         u"   "_s,  true,  true,  TFactAction::Delete},
        {"blank, never stored",    u"  "_s,   false, true,  TFactAction::None},
        {"empty, never stored",    u""_s,     false, false, TFactAction::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one empty record; only whether the row points to it differs.
        const TFactRowState row{u"Titel"_s, c.text, c.changed, c.hasRecord ? &record : nullptr};
        EXPECT_EQ(factSaveAction(row), c.action);
    }
}

// storeFactRow writes through the store and keeps the person's collection in step. An insert
// appends the new record and points the row at it; a delete removes the record and clears the
// pointer. Insert and update both clear the row's changed mark.
TEST(FactRows, StoreRowWritesAndKeepsTheCollectionInStep)
{
    TRecordingStore store;
    // The two facts are loaded from the store, so the person's collection starts with them as
    // AutoInc 1 and 2, the keys the update and delete lines show.
    store.addFact(1, u"Konfession"_s, u"ref."_s);
    store.addFact(2, u"Militär"_s, u"1914"_s);
    TPersonDetail person;
    person.Id = 7;
    // facts refers to the person's own collection, so the counts below see what storeFactRow adds
    // and removes.
    TDiverse &facts = person.diverses();
    ASSERT_EQ(facts.count(), 2);

    // Insert keeps the text untrimmed and adds the new record to the person.
    TFactRowState added{u"Spitzname"_s, u" Hansi "_s, true, nullptr};
    EXPECT_EQ(storeFactRow(added, person), TFactAction::Insert);
    ASSERT_EQ(facts.count(), 3);
    EXPECT_EQ(added.record, facts.at(2));
    EXPECT_FALSE(added.changed);
    EXPECT_EQ(facts.at(2)->Id, 7);

    // Update copies label and text.
    TFactRowState edited{u"Konfession"_s, u"kath."_s, true, facts.at(0)};
    EXPECT_EQ(storeFactRow(edited, person), TFactAction::Update);
    EXPECT_EQ(facts.at(0)->Text, u"kath."_s);
    EXPECT_FALSE(edited.changed);

    // Delete takes the record out of the person's facts.
    TFactRowState cleared{u"Militär"_s, u""_s, true, facts.at(1)};
    EXPECT_EQ(storeFactRow(cleared, person), TFactAction::Delete);
    EXPECT_EQ(cleared.record, nullptr);
    ASSERT_EQ(facts.count(), 2);
    EXPECT_EQ(facts.at(0)->Title, u"Konfession"_s);
    EXPECT_EQ(facts.at(1)->Title, u"Spitzname"_s);

    // The insert line shows the new record with AutoInc 100 and the text with its blanks kept. The
    // three writes appear in the order the rows were stored.
    EXPECT_EQ(store.writes, (QStringList{u"insertDiverses 100 7 Spitzname| Hansi "_s,
                                         u"updateDiverses 1 0 Konfession|kath."_s,
                                         u"deleteDiverses 2 0 Militär|1914"_s}));
}

} // namespace
