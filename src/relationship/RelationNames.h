#pragma once
#include <QList>
#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;

class TUserInterface;

// One rule of the relationship names: every occurrence test and replacement
// works on whole terms, because both texts begin and end with a blank.
struct TRelationTranslation
{
    QString pattern;      // " Vater von Vater "
    QString replacement;  // " Grossvater "
};

// The name of the rules file.
inline const QString kRelationRulesFileName = u"verwandtschaftsbezeichnung.avw"_s;

// Where the rules file lives: in `programDirectory` when that directory is
// writable, otherwise in `configDirectory` (an installed program cannot
// write beside itself).
QString relationRulesFilePath(const QString &programDirectory, const QString &configDirectory);
// The same for this program: its own directory, else the user's
// configuration directory + "/Kinlore".
QString relationRulesFilePath();

// The 267 default rules, as the lines of the default rules file.
QStringList defaultRelationRuleLines();

// Writes the default rules to `fileName`, replacing the file and creating its
// directory. On failure shows the error box "Datei … existiert und kann auch
// nicht erzeugt werden." and returns false.
bool writeDefaultRules(const QString &fileName);

// Writes `lines` as the rules file (the rule editor's "Speichern"); false
// when the file cannot be written.
bool writeRulesFile(const QString &fileName, const QStringList &lines);
// The lines of a rules file (the rule editor's text); empty when it cannot
// be read. Reads UTF-8 and falls back to Windows-1252 for older files.
QStringList readRulesFile(const QString &fileName, QString *error = nullptr);

// Parses rule lines: text before the first "=" is the pattern, text after it
// the replacement, each trimmed and enclosed in single blanks; lines without
// "=" are skipped.
QList<TRelationTranslation> parseRelationRules(const QStringList &lines);

// The rule list of one calculator window, and the translation of chains of
// basic terms ("Vater von Mutter") into relationship terms ("Grossvater").
class TRelationNames
{
public:
    // A translation ends after this many replacements: a rule whose
    // replacement holds its own pattern would otherwise never end.
    static constexpr int kMaxReplacements = 10000;

    // Replaces the rules by those of `fileName`, in file order; writes the
    // default file first when there is none. When the file cannot be
    // written or read, an error box tells so and the list stays empty
    // (chains are then shown untranslated). Returns false then.
    bool loadRules(const QString &fileName);
    void setRules(QList<TRelationTranslation> rules) { m_rules = std::move(rules); }
    const QList<TRelationTranslation> &rules() const { return m_rules; }

    // Applies the rules to `text` (a chain enclosed in single blanks): again
    // and again the first rule, in list order, whose pattern occurs in the
    // text (case-sensitive) replaces the pattern's first occurrence, until
    // no pattern occurs, `progress` asks to stop, or kMaxReplacements were
    // made; *end tells which. After each replacement `progress` shows the
    // count + " Bezeichnung(en) ersetzt.".
    enum class TEnd { Complete, Stopped, LimitReached };
    QString translate(const QString &text, TUserInterface *progress = nullptr, TEnd *end = nullptr) const;

private:
    QList<TRelationTranslation> m_rules;
};
