#pragma once
#include "base/GenDate.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class TPersonDetail;
class TPartner;

// Where a keyword of "key.DB" was taken from (column keytype).
enum TKeyType : int {
    ktKarteiNr = 0, ktId = 1, ktVorname = 2, ktNachname = 3, ktFamname = 4, ktOrt = 5,
    ktBuergerOrt = 6, ktGeburtOrt = 7, ktTodOrt = 8, ktTaufeOrt = 9, ktBestattungOrt = 10,
    ktAdressOrt = 11, ktLand = 12, ktBeruf = 13, ktAusbildung = 14, ktTodesursache = 15,
    ktQuelle = 16, ktBestattungQuelle = 17, ktTaufeQuelle = 18, ktTodQuelle = 19,
    ktGeburtQuelle = 20, ktGeburt = 21, ktTaufe = 22, ktTod = 23, ktBestattung = 24,
    ktScheidung = 25, ktHeirat = 26, ktScheidungOrt = 27, ktHeiratOrt = 28,
    ktScheidungQuelle = 29, ktHeiratQuelle = 30, ktDiverses = 31,
};

// The switches of storeSettings().keywordGroups, by group.
using TKeywordGroups = std::array<bool, 8>;
inline constexpr int kKeywordDiversesGroup = 4;
inline constexpr int kKeywordMarriageGroup = 7;

// The words of a text as the keyword index takes them: maximal runs without
// a separator (blank and , ; _ - " < > ! ? ( ) * [ ] ' :), in text order,
// duplicates kept. A full stop is no separator ("J." is a word).
QStringList keywordWords(const QString &text);

// Receives one keyword (type, word) of a record; words of one character are
// never passed on.
using TKeywordSink = std::function<void(int type, const QString &word)>;

// The keywords of a person's own columns in the order they are written:
// Id and KarteiNr, then the columns of the switched-on groups. A pure
// function of the record; its marriages and facts add theirs separately.
void personKeywords(const TPersonDetail &person, const TKeywordGroups &groups, const TKeywordSink &sink);
// The keywords one marriage gives each of its spouses (nothing unless the
// marriage group is on).
void marriageKeywords(const TPartner &marriage, const TKeywordGroups &groups, const TKeywordSink &sink);
// The keywords of a further fact's text (nothing unless the facts group is on).
void diversesKeywords(const QString &text, const TKeywordGroups &groups, const TKeywordSink &sink);
// The column anzText of every keyword row of `person`.
QString keywordDisplayText(const TPersonDetail &person);

// The keyword rows of many persons, collected in memory while a bulk job
// stores them and written in one pass at its end (or by the keyword
// rebuild from one walk over each table), instead of re-reading every
// person and writing its rows one person at a time.
//
// What it writes equals what writing each person's keywords through the
// access layer gives, row for row and in the same order: persons by
// ascending Id; per person its own keywords, then those of its marriages in
// the order the access layer lists them (by the marriage index of its sex:
// Heirat, then marriage Id; a person of unknown sex as husband first, then
// as wife, the whole list ordered by Heirat), then those of its facts by AutoInc (the
// order of the fact index "Id"). The last setPerson, setMarriage and setDiverses
// of a record counts.
//
// Memory: per person one byte array of its rows in UTF-8 (about 200 bytes for
// a generated person), per marriage and fact one more.
class TKeywordCollector
{
public:
    explicit TKeywordCollector(const TKeywordGroups &groups) : m_groups(groups) {}

    void setPerson(const TPersonDetail &person);
    bool hasPerson(int id) const;
    void removePerson(int id);
    void setMarriage(const TPartner &marriage);
    void removeMarriage(int marriageId);
    // `autoInc` identifies the fact among those of person `personId`.
    void setDiverses(int personId, int autoInc, const QString &text);
    void removeDiverses(int personId, int autoInc);
    qint64 personCount() const { return m_personCount; }

    // Receives one row of "key.DB" (pid, anzText, keytype, key; eid is 0).
    using TRowSink = std::function<void(int pid, const QString &anzText, int type, const QString &key)>;
    // Passes every row to `write` in the order of the class comment; `step`
    // is called after each person with the number done so far and stops the
    // pass when it returns false (then returns false).
    bool writeAll(const TRowSink &write, const std::function<bool(qint64)> &step = {}) const;

private:
    struct TPersonEntry
    {
        QByteArray rows;   // anzText, then the rows; empty: no person
        quint8 sex = 0;
    };
    struct TMarriageEntry
    {
        int id = 0;
        int mann = 0;
        int frau = 0;
        GenDate heirat;
        QByteArray rows;
        bool removed = false;
    };
    struct TDiversesEntry
    {
        int autoInc = 0;
        QByteArray rows;
    };
    TKeywordGroups m_groups;
    std::vector<TPersonEntry> m_persons;   // index = Id
    qint64 m_personCount = 0;
    std::vector<TMarriageEntry> m_marriages;
    QHash<int, qsizetype> m_marriageIndex;   // marriage Id -> m_marriages position
    QHash<int, std::vector<TDiversesEntry>> m_diverses;   // person Id -> facts by AutoInc
};
