/*
 * Tests the translation of relation chains such as " Vater von Vater " into terms such as "
 * Grossvater ": the generated default rule lines, the parsing of "pattern = replacement" lines,
 * reading and writing the rules file, and the repeated rule replacement with its progress reports
 * and its limit. Parsed patterns and replacements are trimmed and padded with one blank on each
 * side, so chains are passed with a blank at both ends. Tests that keep a TScriptedUserInterface
 * in scope check the errors it collected. translate optionally takes a TUserInterface that gets
 * one status line per replacement and may stop the work, and reports through a TEnd how it ended.
 */
#include "common/ScriptedUserInterface.h"
#include "common/TestSupport.h"
#include "relationship/RelationNames.h"
#include "base/UserInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace Qt::StringLiterals;

namespace {

// Records what the translation shows and stops it after a number of
// replacements (-1: never).
class TRecordingProgress : public TUserInterface
{
public:
    explicit TRecordingProgress(int stopAfter = -1) : m_stopAfter(stopAfter) {}
    void showStatus(const QString &text) override { messages << text; }
    // The counter only moves when a limit is set. With stopAfter 1 the first call already answers
    // false, so exactly one replacement happens; with stopAfter n the n-th call stops the work.
    bool stepProgress(qint64) override { return !(m_stopAfter >= 0 && ++m_asked >= m_stopAfter); }
    QStringList messages;

private:
    int m_stopAfter;
    int m_asked = 0;
};

TRelationNames defaultNames()
{
    TRelationNames names;
    // Returns a fresh object with the default rules parsed, so no test sees rules that another one
    // set.
    names.setRules(parseRelationRules(defaultRelationRuleLines()));
    return names;
}

// " Vater von Vater von … " with n terms, as the search writes chains.
QString chainOf(const QString &term, int n)
{
    QStringList terms;
    for (int i = 0; i < n; ++i)
        terms << term;
    // For example, chainOf("Vater", 3) gives " Vater von Vater von Vater "; the blanks at both
    // ends let the first and last term match padded patterns.
    return u' ' + terms.join(u" von "_s) + u' ';
}

QString translated(const QString &chain)
{
    // Pads the chain the same way and trims the result, so the case table can list bare terms.
    return defaultNames().translate(u' ' + chain + u' ').trimmed();
}

} // namespace

// ------------------------------------------------------------ default rules

TEST(RelationDefaultRules, LinesInOrder)
{
    const QStringList lines = defaultRelationRuleLines();
    // There are 267 lines: 0 to 99 for ancestors, 100 to 199 for descendants, 200 to 238 for
    // siblings, in-laws and plain cousins, and 239 to 266 for cousins of degree 2 to 8, four lines
    // per degree (e.g. degree 3 starts at 243).
    ASSERT_EQ(lines.size(), 267);
    // Each level from 11xUr down to Grossvater has eight lines, with the level term before or
    // after a parent term, as indices 0 to 7 show; the plain "Vater von Vater" level has only four
    // lines (96 to 99).
    const struct
    {
        int index;
        const char16_t *line;
    } expected[] = {
        // ancestors, levels 11 down to 0; the first and fifth line of the
        // levels 11..2 have no blank before "="
        {0, u"11xUr-Grossvater von Vater= 12xUr-Grossvater"},
        {1, u"11xUr-Grossvater von Mutter = 12xUr-Grossvater"},
        {2, u"11xUr-Grossmutter von Vater = 12xUr-Grossmutter"},
        {3, u"11xUr-Grossmutter von Mutter = 12xUr-Grossmutter"},
        {4, u"Vater von 11xUr-Grossvater= 12xUr-Grossvater"},
        {5, u"Vater von 11xUr-Grossmutter = 12xUr-Grossvater"},
        {6, u"Mutter von 11xUr-Grossvater = 12xUr-Grossmutter"},
        {7, u"Mutter von 11xUr-Grossmutter = 12xUr-Grossmutter"},
        {72, u"2xUr-Grossvater von Vater= 3xUr-Grossvater"},
        {76, u"Vater von 2xUr-Grossvater= 3xUr-Grossvater"},
        {80, u"Ur-Grossvater von Vater = 2xUr-Grossvater"},
        {84, u"Vater von Ur-Grossvater = 2xUr-Grossvater"},
        {88, u"Grossvater von Vater = Ur-Grossvater"},
        {92, u"Vater von Grossvater = Ur-Grossvater"},
        {95, u"Mutter von Grossmutter = Ur-Grossmutter"},
        {96, u"Vater von Vater = Grossvater"},
        {99, u"Mutter von Mutter = Grossmutter"},
        // descendants, levels 11 down to 0
        {100, u"11xUr-Enkel von Sohn = 12xUr-Enkel"},
        {101, u"11xUr-Enkelin von Sohn = 12xUr-Enkelin"},
        {102, u"11xUr-Enkel von Tochter = 12xUr-Enkel"},
        {103, u"11xUr-Enkelin von Tochter = 12xUr-Enkelin"},
        {104, u"Sohn von 11xUr-Enkel = 12xUr-Enkel"},
        {105, u"Sohn von 11xUr-Enkelin = 12xUr-Enkel"},
        {106, u"Tochter von 11xUr-Enkel = 12xUr-Enkelin"},
        {107, u"Tochter von 11xUr-Enkelin = 12xUr-Enkelin"},
        {180, u"Ur-Enkel von Sohn = 2xUr-Enkel"},
        {188, u"Enkel von Sohn = Ur-Enkel"},
        {189, u"Enkel von Tochter = Ur-Enkel"},
        {190, u"Enkelin von Sohn = Ur-Enkelin"},
        {191, u"Enkelin von Tochter = Ur-Enkelin"},
        {192, u"Sohn von Enkel = Ur-Enkel"},
        {195, u"Tochter von Enkelin = Ur-Enkelin"},
        {196, u"Sohn von Sohn = Enkel"},
        {199, u"Tochter von Tochter = Enkelin"},
        // cousins of higher degree
        {239, u"Ur-Enkelin von Ur-Grossmutter = Cousine,2.Grades"},
        {240, u"Ur-Enkelin von Ur-Grossvater = Cousine,2.Grades"},
        {241, u"Ur-Enkel von Ur-Grossmutter = Cousin,2.Grades"},
        {242, u"Ur-Enkel von Ur-Grossvater = Cousin,2.Grades"},
        {243, u"2xUr-Enkelin von 2xUr-Grossmutter = Cousine,3.Grades"},
        {266, u"7xUr-Enkel von 7xUr-Grossvater = Cousin,8.Grades"},
    };
    for (const auto &e : expected) {
        // On failure the trace names the index that differed.
        SCOPED_TRACE(e.index);
        EXPECT_EQ(lines[e.index], QString::fromUtf16(e.line));
    }

    const QStringList siblings = {
        u"Sohn von Mutter = Bruder"_s, u"Sohn von Vater = Bruder"_s,
        u"Tochter von Mutter = Schwester"_s, u"Tochter von Vater = Schwester"_s,
        u"Schwester von Mutter = Tante"_s, u"Schwester von Vater = Tante"_s,
        u"Bruder von Mutter = Onkel"_s, u"Bruder von Vater = Onkel"_s,
        u"Tochter von Grossvater = Tante"_s, u"Tochter von Grossmutter = Tante"_s,
        u"Sohn von Grossvater = Onkel"_s, u"Sohn von Grossmutter = Onkel"_s,
        u"Schwester von Grossmutter = Grosstante"_s, u"Schwester von Grossvater = Grosstante"_s,
        u"Bruder von Grossmutter = Grossonkel"_s, u"Bruder von Grossvater = Grossonkel"_s,
        u"Sohn von Bruder = Neffe"_s, u"Sohn von Schwester = Neffe"_s,
        u"Enkelin von Vater = Nichte"_s, u"Enkelin von Mutter = Nichte"_s,
        u"Neffe von Ehemann = Neffe"_s, u"Neffe von Ehefrau = Neffe"_s,
        u"Nichte von Ehemann = Nichte"_s, u"Nichte von Ehefrau = Nichte"_s,
        u"Enkel von Vater = Neffe"_s, u"Enkel von Mutter = Neffe"_s,
        u"Enkel von Bruder = Grossneffe"_s, u"Enkel von Schwester = Grossneffe"_s,
        u"Enkelin von Schwester = Grossnichte"_s, u"Ehemann von Schwester = Schwager"_s,
        u"Ehefrau von Bruder = Schwägerin"_s, u"Ehemann von Tante = Onkel"_s,
        u"Ehefrau von Onkel = Tante"_s, u"Schwester von Ehemann = Schwägerin"_s,
        u"Bruder von Ehefrau = Schwager"_s, u"Enkelin von Grossmutter = Cousine"_s,
        u"Enkelin von Grossvater = Cousine"_s, u"Enkel von Grossmutter = Cousin"_s,
        u"Enkel von Grossvater = Cousin"_s,
    };
    // These are the 39 lines between the descendants and the higher cousins, in exactly this
    // order.
    EXPECT_EQ(lines.mid(200, 39), siblings);

    // Every generated line is a rule, and no two rules share a pattern.
    const QList<TRelationTranslation> rules = parseRelationRules(lines);
    // Every generated line contains "=", so parsing keeps all 267.
    ASSERT_EQ(rules.size(), 267);
    QSet<QString> patterns;
    for (const TRelationTranslation &r : rules)
        patterns.insert(r.pattern);
    // There are 267 distinct patterns, so no default rule has the same pattern as an earlier one.
    EXPECT_EQ(patterns.size(), 267);
}

TEST(RelationRulesFile, DefaultFileRoundTrips)
{
    TScriptedUserInterface ui;
    QTemporaryDir dir;
    // The sub directory does not exist yet, so writing has to create it.
    const QString file = dir.filePath(u"sub/verwandtschaftsbezeichnung.avw"_s);
    ASSERT_TRUE(writeDefaultRules(file));
    EXPECT_EQ(readRulesFile(file), defaultRelationRuleLines());

    // The written file holds exactly the lines, each ended by a line break.
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly | QIODevice::Text));
    // The file is read in text mode, so the comparison sees every line end as a plain line feed.
    EXPECT_EQ(QString::fromUtf8(raw.readAll()), defaultRelationRuleLines().join(u'\n') + u'\n');

    // What the rule editor saves comes back as it was, umlauts included.
    const QStringList edited = {u"Ehefrau von Bruder = Schwägerin"_s, u"# Kommentar"_s, u""_s, u"A=B=C"_s};
    ASSERT_TRUE(writeRulesFile(file, edited));
    EXPECT_EQ(readRulesFile(file), edited);
    // Of the four edited lines only the first and the last contain "=", so two rules load; "A=B=C"
    // splits at its first "=" and keeps the rest as the replacement.
    TRelationNames names;
    ASSERT_TRUE(names.loadRules(file));
    ASSERT_EQ(names.rules().size(), 2);
    EXPECT_EQ(names.rules()[1].pattern, u" A "_s);
    EXPECT_EQ(names.rules()[1].replacement, u" B=C "_s);
    // Neither the writes nor the load reported an error.
    EXPECT_TRUE(ui.errors.isEmpty());
}

TEST(RelationRulesFile, LoadCreatesMissingDefaultFile)
{
    TScriptedUserInterface ui;
    QTemporaryDir dir;
    const QString file = dir.filePath(kRelationRulesFileName);
    TRelationNames names;
    // The directory is empty, so loading writes the default file first and then reads its 267
    // rules back.
    ASSERT_TRUE(names.loadRules(file));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(names.rules().size(), 267);
    // Index 96 is the first line of the grandparent level.
    EXPECT_EQ(names.rules()[96].pattern, u" Vater von Vater "_s);
    EXPECT_EQ(names.rules()[96].replacement, u" Grossvater "_s);
    // The tight "=" of the old default lines makes no difference.
    EXPECT_EQ(names.rules()[0].pattern, u" 11xUr-Grossvater von Vater "_s);
    EXPECT_EQ(names.rules()[0].replacement, u" 12xUr-Grossvater "_s);
}

TEST(RelationRulesFile, ParsesLines)
{
    const QList<TRelationTranslation> rules = parseRelationRules({
        u"  Vater von Vater   =Grossvater  "_s,  // blanks trimmed, one added each side
        u"keine Regel"_s,                         // no "=": skipped
        u""_s,
        u"A = B = C"_s,                           // the first "=" separates
        u"=leer links"_s,
    });
    // The first, fourth and fifth lines become rules; the others have no "=" and are skipped.
    ASSERT_EQ(rules.size(), 3);
    EXPECT_EQ(rules[0].pattern, u" Vater von Vater "_s);
    EXPECT_EQ(rules[0].replacement, u" Grossvater "_s);
    EXPECT_EQ(rules[1].pattern, u" A "_s);
    EXPECT_EQ(rules[1].replacement, u" B = C "_s);
    // An empty left side still gives a rule, whose pattern is just the two padding blanks.
    EXPECT_EQ(rules[2].pattern, u"  "_s);
    EXPECT_EQ(rules[2].replacement, u" leer links "_s);
}

TEST(RelationRulesFile, ReadsWindows1252Files)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(kRelationRulesFileName);
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    // The file is written without text mode, so the carriage returns reach it; the read must drop
    // them and return the lines shown below.
    raw.write("Ehefrau von Bruder = Schw\xe4gerin\r\nA = \x80\r\n");
    raw.close();
    EXPECT_EQ(readRulesFile(file), (QStringList{u"Ehefrau von Bruder = Schwägerin"_s, u"A = €"_s}));

    // A UTF-8 file written by an editor may start with a byte order mark.
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly | QIODevice::Truncate));
    raw.write("\xef\xbb\xbf" "Ehefrau von Bruder = Schw\xc3\xa4gerin\n");
    raw.close();
    // The byte order mark does not become part of the first line.
    EXPECT_EQ(readRulesFile(file), QStringList{u"Ehefrau von Bruder = Schwägerin"_s});
}

TEST(RelationRulesFile, UnwritableFileShowsErrorAndLeavesRulesEmpty)
{
    TScriptedUserInterface ui;
    QTemporaryDir dir;
    // A directory cannot be created below a plain file.
    QFile blocker(dir.filePath(u"datei"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The rules file would need a directory where the plain file stands, so it can neither be
    // found nor written.
    const QString file = dir.filePath(u"datei/verwandtschaftsbezeichnung.avw"_s);

    TRelationNames names;
    names.setRules(parseRelationRules({u"a = b"_s}));
    // The failed load also drops the rules set before, so rules() is empty rather than keeping "a
    // = b".
    EXPECT_FALSE(names.loadRules(file));
    EXPECT_TRUE(names.rules().isEmpty());
    // There are two errors: the fixed message about the file, then one more that starts with the
    // file name.
    ASSERT_EQ(ui.errors.size(), 2);
    EXPECT_EQ(ui.errors[0], u"Datei "_s + file + u" existiert und kann auch nicht erzeugt werden."_s);
    EXPECT_TRUE(ui.errors[1].startsWith(u"Datei "_s + file));
    // Without rules a chain stays as it is.
    EXPECT_EQ(names.translate(u" Vater von Vater "_s), u" Vater von Vater "_s);
}

TEST(RelationRulesFile, LocationFallsBackToConfigDirectory)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(u"programm"_s);
    const QString config = dir.filePath(u"config/Kinlore"_s);
    ASSERT_TRUE(QDir().mkpath(program));
    // An existing program directory holds the file; a missing one sends the path to the
    // configuration directory.
    EXPECT_EQ(relationRulesFilePath(program, config), QDir(program).filePath(kRelationRulesFileName));
    EXPECT_EQ(relationRulesFilePath(dir.filePath(u"fehlt"_s), config), QDir(config).filePath(kRelationRulesFileName));

    // With the write right removed, the path is computed and the right is given back before any
    // check can end the test, so the temporary directory can still be removed.
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool writable = QFileInfo(program).isWritable();
    const QString path = relationRulesFilePath(program, config);
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // If the directory still counts as writable, the check below would mean nothing, so the test
    // is skipped.
    if (writable)
        GTEST_SKIP() << "running with rights that ignore directory permissions";
    EXPECT_EQ(path, QDir(config).filePath(kRelationRulesFileName));

    // The configuration directory is created with the file.
    TScriptedUserInterface ui;
    TRelationNames names;
    // The configuration directory does not exist yet; loading creates it along with the default
    // file.
    EXPECT_TRUE(names.loadRules(path));
    EXPECT_TRUE(QFileInfo::exists(path));
}

// -------------------------------------------------------------- translation

TEST(RelationTranslate, TermsOfEveryRuleGroup)
{
    // Each chain is translated with the default rules; the last group lists chains left unchanged
    // because no pattern matches them.
    const struct
    {
        const char16_t *chain;
        const char16_t *term;
    } cases[] = {
        // ancestors
        {u"Vater", u"Vater"},
        {u"Mutter von Mutter", u"Grossmutter"},
        {u"Mutter von Vater von Mutter", u"Ur-Grossmutter"},
        {u"Vater von Mutter von Vater", u"Ur-Grossvater"},
        // descendants
        {u"Sohn von Sohn", u"Enkel"},
        {u"Tochter von Sohn", u"Enkelin"},
        {u"Sohn von Sohn von Sohn", u"Ur-Enkel"},
        {u"Tochter von Tochter von Sohn", u"Ur-Enkelin"},
        {u"Sohn von Sohn von Sohn von Sohn", u"2xUr-Enkel"},
        // siblings, uncles and aunts
        {u"Tochter von Mutter", u"Schwester"},
        {u"Sohn von Vater", u"Bruder"},
        {u"Bruder von Vater", u"Onkel"},
        {u"Schwester von Mutter", u"Tante"},
        {u"Tochter von Grossvater", u"Tante"},
        {u"Bruder von Grossmutter", u"Grossonkel"},
        {u"Schwester von Grossvater", u"Grosstante"},
        // nephews and nieces; "Sohn von Sohn" comes before "Sohn von Vater"
        {u"Sohn von Bruder", u"Neffe"},
        {u"Sohn von Schwester", u"Neffe"},
        {u"Sohn von Sohn von Vater", u"Neffe"},
        {u"Enkel von Schwester", u"Grossneffe"},
        {u"Enkel von Bruder", u"Grossneffe"},
        {u"Enkelin von Schwester", u"Grossnichte"},
        {u"Enkelin von Mutter", u"Nichte"},
        {u"Sohn von Tochter von Vater", u"Neffe"},
        // in-laws
        {u"Ehemann von Schwester", u"Schwager"},
        {u"Ehemann von Tochter von Vater", u"Schwager"},
        {u"Ehefrau von Bruder", u"Schwägerin"},
        {u"Bruder von Ehefrau", u"Schwager"},
        {u"Schwester von Ehemann", u"Schwägerin"},
        {u"Ehemann von Tante", u"Onkel"},
        {u"Ehefrau von Onkel", u"Tante"},
        {u"Neffe von Ehefrau", u"Neffe"},
        // cousins
        {u"Enkel von Grossvater", u"Cousin"},
        {u"Enkelin von Grossmutter", u"Cousine"},
        {u"Sohn von Sohn von Vater von Vater", u"Cousin"},
        {u"Tochter von Sohn von Vater von Mutter", u"Cousine"},
        {u"Ur-Enkelin von Ur-Grossmutter", u"Cousine,2.Grades"},
        {u"Sohn von Tochter von Sohn von Vater von Vater von Vater", u"Cousin,2.Grades"},
        {u"3xUr-Enkelin von 3xUr-Grossmutter", u"Cousine,4.Grades"},
        {u"7xUr-Enkel von 7xUr-Grossvater", u"Cousin,8.Grades"},
        // no rule applies
        {u"Ehemann von Tochter", u"Ehemann von Tochter"},
        {u"Mutter von Sohn", u"Mutter von Sohn"},
        {u"vater von Vater", u"vater von Vater"},  // patterns are case-sensitive
        {u"8xUr-Enkel von 8xUr-Grossvater", u"8xUr-Enkel von 8xUr-Grossvater"},
    };
    // Worked trace: "Sohn von Sohn von Vater" first becomes "Enkel von Vater", since "Sohn von
    // Sohn" is the earlier rule, and then becomes "Neffe". "8xUr-Enkel von 8xUr-Grossvater" stays
    // as it is because the cousin lines end at 7xUr.
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.chain).toStdString());
        EXPECT_EQ(translated(QString::fromUtf16(c.chain)), QString::fromUtf16(c.term));
    }
}

TEST(RelationTranslate, LinesOfFathersAndCousinsOfEveryDegree)
{
    const TRelationNames names = defaultNames();
    // Two fathers give Grossvater and three give Ur-Grossvater.
    EXPECT_EQ(names.translate(chainOf(u"Vater"_s, 2)), u" Grossvater "_s);
    EXPECT_EQ(names.translate(chainOf(u"Vater"_s, 3)), u" Ur-Grossvater "_s);
    // From four on, n fathers give (n-2)xUr, e.g. n = 5 gives 3xUr-Grossvater. n = 14 reaches
    // 12xUr, the top generated level, so 15 fathers leave one Vater untranslated.
    for (int n = 4; n <= 14; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(names.translate(chainOf(u"Vater"_s, n)), u' ' + QString::number(n - 2) + u"xUr-Grossvater "_s);
        EXPECT_EQ(names.translate(chainOf(u"Sohn"_s, n)), u' ' + QString::number(n - 2) + u"xUr-Enkel "_s);
    }
    // Beyond the generated levels a chain stays partly untranslated.
    EXPECT_EQ(names.translate(chainOf(u"Vater"_s, 15)), u" 12xUr-Grossvater von Vater "_s);

    // A cousin of degree d: d+1 sons of d+1 fathers, as the search writes it.
    EXPECT_EQ(names.translate(u' ' + chainOf(u"Sohn"_s, 2).trimmed() + u" von "_s + chainOf(u"Vater"_s, 2).trimmed() + u' '),
              u" Cousin "_s);
    for (int d = 2; d <= 8; ++d) {
        SCOPED_TRACE(d);
        // For d = 2 the three fathers become Ur-Grossvater and the three sons become Ur-Enkel, and
        // "Ur-Enkel von Ur-Grossvater" becomes Cousin,2.Grades.
        const QString chain = u' ' + chainOf(u"Sohn"_s, d + 1).trimmed() + u" von "_s
                              + chainOf(u"Vater"_s, d + 1).trimmed() + u' ';
        EXPECT_EQ(names.translate(chain), u" Cousin,"_s + QString::number(d) + u".Grades "_s);
    }
}

TEST(RelationTranslate, CountsReplacementsAndStops)
{
    const TRelationNames names = defaultNames();
    TRecordingProgress progress;
    TRelationNames::TEnd end;
    // Three fathers need two replacements, each reported with the running count.
    EXPECT_EQ(names.translate(chainOf(u"Vater"_s, 3), &progress, &end), u" Ur-Grossvater "_s);
    EXPECT_EQ(end, TRelationNames::TEnd::Complete);
    EXPECT_EQ(progress.messages, (QStringList{u"1 Bezeichnung(en) ersetzt."_s, u"2 Bezeichnung(en) ersetzt."_s}));

    // A stop request ends the translation after the replacement it follows.
    TRecordingProgress stopping(1);
    // Stopping after the first call leaves the first "Vater von Vater" replaced and the last Vater
    // as it was, and end reports Stopped.
    EXPECT_EQ(names.translate(chainOf(u"Vater"_s, 3), &stopping, &end), u" Grossvater von Vater "_s);
    EXPECT_EQ(end, TRelationNames::TEnd::Stopped);
    EXPECT_EQ(stopping.messages, QStringList{u"1 Bezeichnung(en) ersetzt."_s});
}

// A rule whose replacement holds its own pattern would replace forever; the
// translation gives up after a fixed number of replacements instead (issue 15).
TEST(RelationTranslate, EndlessRulesStopAtTheLimit)
{
    // Each case can go on replacing forever: a rule whose replacement contains its own pattern,
    // placed once at the end of the list and once at its start, and two rules that undo each
    // other.
    const struct
    {
        const char *name;
        QStringList rules;
        QString text;
    } cases[] = {
        {"growing, last rule", defaultRelationRuleLines() << u"Ehemann = Ehemann von Ehemann"_s, u" Ehemann "_s},
        {"growing, first rule", QStringList{u"Vater = Vater von Vater"_s} + defaultRelationRuleLines(),
         u" Mutter von Vater "_s},
        {"two rules in a circle", {u"A = B"_s, u"B = A"_s}, u" A "_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TRelationNames names;
        names.setRules(parseRelationRules(c.rules));
        TRecordingProgress progress;
        TRelationNames::TEnd end;
        const QString text = names.translate(c.text, &progress, &end);
        // The progress interface never asks to stop, so only the limit ends the work, after
        // exactly kMaxReplacements status lines; the last one shows the count with a dot as
        // thousands separator.
        EXPECT_EQ(end, TRelationNames::TEnd::LimitReached);
        ASSERT_EQ(progress.messages.size(), TRelationNames::kMaxReplacements);
        EXPECT_EQ(progress.messages.last(), u"10.000 Bezeichnung(en) ersetzt."_s);
        EXPECT_FALSE(text.isEmpty());
    }
}

// The translation skips re-searching text that did not change; it must give
// exactly what searching the whole text for every rule gives.
TEST(RelationTranslate, SameResultAsPlainRuleWalk)
{
    // This is the reference: at each step the first rule in list order that occurs anywhere
    // replaces its first occurrence, and the walk ends when no rule matches or after limit
    // replacements.
    const auto plainWalk = [](const QList<TRelationTranslation> &rules, QString text, int limit) {
        for (int count = 0; count < limit; ++count) {
            bool replaced = false;
            for (const TRelationTranslation &r : rules) {
                const qsizetype at = text.indexOf(r.pattern);
                if (at >= 0) {
                    text.replace(at, r.pattern.size(), r.replacement);
                    replaced = true;
                    break;
                }
            }
            if (!replaced)
                break;
        }
        return text;
    };
    const QStringList terms = {u"A"_s, u"B"_s, u"C"_s};
    // A fixed seed makes every run draw the same 400 cases.
    std::mt19937 random(15);
    const auto phrase = [&](int maxTerms) {
        QStringList parts;
        // A phrase has between one and maxTerms terms drawn from A, B and C, joined by " von ".
        const int n = 1 + int(random() % unsigned(maxTerms));
        for (int i = 0; i < n; ++i)
            parts << terms[int(random() % 3)];
        return parts.join(u" von "_s);
    };
    const int limit = 300;
    for (int round = 0; round < 400; ++round) {
        QStringList lines;
        // There are one to six random rules, each side one to three terms long, so rules may
        // lengthen, shorten or undo each other.
        const int ruleCount = 1 + int(random() % 6);
        for (int i = 0; i < ruleCount; ++i)
            lines << phrase(3) + u" = "_s + phrase(3);
        TRelationNames names;
        names.setRules(parseRelationRules(lines));
        const QString text = u' ' + phrase(10) + u' ';
        // Stopping at limit matches the reference's cap: the limit-th call answers false right
        // after the limit-th replacement.
        TRecordingProgress progress(limit);
        const QString got = names.translate(text, &progress);
        SCOPED_TRACE(QString(lines.join(u" | "_s) + u" on" + text).toStdString());
        // The comparison uses the parsed, padded rules, so both sides apply the same patterns.
        ASSERT_EQ(got, plainWalk(names.rules(), text, limit));
    }
}
