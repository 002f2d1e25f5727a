#pragma once
#include "base/GenDate.h"

#include <QString>

#include <functional>
#include <optional>
#include <span>
#include <vector>

// A date of the snapshot in 32 bits. A well-formed text "yyyy.mm.dd" (ten
// characters, digits and two dots) is packed as y·10000 + m·100 + d, so 0 is
// "0000.00.00" and packed dates compare as their texts do. Any other text is
// kept beside the snapshot and the value is −(its number + 1).
using TSnapDate = qint32;

// The persons and marriages of one database in compact form, for walks over
// every person that need only a few columns (the plausibility check, the
// statistics): Id, sex, parents and the four life dates of each person; Id,
// spouses and the two dates of each marriage. Nothing else is read, and no
// record object is made.
//
// Each table is read in one ordered query by Id, so the snapshot is complete
// even when the database is written while it is read (a row written
// meanwhile may or may not be in it); the walks then run on the snapshot and
// never on the tables.
//
// Rows are addressed by their index (0 … personCount()−1, ascending Id).
class TFamilySnapshot
{
public:
    struct TPersonRow
    {
        int Id = 0;
        int Vater = 0;
        int Mutter = 0;
        TSnapDate Geburt = 0;
        TSnapDate Taufe = 0;
        TSnapDate Tod = 0;
        TSnapDate Bestattung = 0;
        quint8 Geschlecht = 2;   // 0 male, 1 female, 2 unknown
    };
    struct TMarriageRow
    {
        int Id = 0;
        int Mann = 0;
        int Frau = 0;
        TSnapDate Heirat = 0;
        TSnapDate Scheidung = 0;
    };
    // Rows read so far and the highest row id; false stops the reading.
    using TProgress = std::function<bool(qint64 reached, qint64 total)>;

    // Reads "Person.DB" and, with `marriages`, "Ehe.DB" of the database
    // directory `directory` and finishes the snapshot. False when `progress`
    // stopped it (the snapshot is then empty). Engine failures throw
    // EDBEngineError.
    bool read(const QString &directory, bool marriages, const TProgress &progress = {});

    // Building by hand (tests, benchmarks): persons in ascending Id order,
    // marriages in any order, then finish() once.
    void addPerson(int id, quint8 sex, int vater, int mutter, const GenDate &geburt, const GenDate &taufe,
                   const GenDate &tod, const GenDate &bestattung);
    void addMarriage(int id, int mann, int frau, const GenDate &heirat, const GenDate &scheidung);
    // Builds the look-up by Id and the lists of marriages and children.
    void finish();

    int personCount() const { return int(m_persons.size()); }
    int marriageCount() const { return int(m_marriages.size()); }
    const TPersonRow &person(int index) const { return m_persons[size_t(index)]; }
    const TMarriageRow &marriage(int index) const { return m_marriages[size_t(index)]; }
    // The index of person `id`; −1 when there is none (0 or less, a dangling
    // number).
    int indexOf(int id) const;

    // The marriages of person `index` in the order the access layer's
    // getPartners gives them: a man's rows as husband, a woman's as wife,
    // each by Heirat and then Id; for unknown sex the rows as husband, then
    // those as wife not already found, stably sorted by Heirat.
    void marriagesOf(int index, std::vector<int> &out) const;
    // Persons whose Vater (Mutter) is person `index`, ascending Id.
    std::span<const int> childrenAsFather(int index) const { return slice(m_fatherOf, m_fatherStart, index); }
    std::span<const int> childrenAsMother(int index) const { return slice(m_motherOf, m_motherStart, index); }
    // The children getChildren gives: by father for a man, by mother for a
    // woman, both (each child once) for unknown sex. Ascending Id.
    void childrenOf(int index, std::vector<int> &out) const;

    // --- dates
    static TSnapDate packWellFormed(QStringView text);   // −1: not well-formed
    TSnapDate pack(const GenDate &text);
    GenDate dateText(TSnapDate date) const;
    // Not "0000.00.00".
    static bool known(TSnapDate date) { return date != 0; }
    // As their texts compare: < 0, 0, > 0.
    int compare(TSnapDate a, TSnapDate b) const;
    // The year part as a number (blanks around it allowed, an empty part is
    // 0); nullopt when it is not a number.
    std::optional<int> year(TSnapDate date) const;
    // genDateMonth of the text.
    int month(TSnapDate date) const;
    // ageInYears of the two texts.
    int ageInYears(TSnapDate from, TSnapDate to) const;

private:
    static std::span<const int> slice(const std::vector<int> &items, const std::vector<int> &start, int index)
    {
        const size_t i = size_t(index);
        return {items.data() + start[i], size_t(start[i + 1] - start[i])};
    }
    void buildIdIndex();
    void buildChildren();
    void buildMarriages();

    std::vector<TPersonRow> m_persons;
    std::vector<TMarriageRow> m_marriages;
    std::vector<QString> m_irregular;   // texts of dates that are not well-formed
    // Id → index: direct when the Ids are dense enough, else binary search
    // over m_persons.
    std::vector<int> m_dense;
    // Lists per person index (CSR: entries start[i] … start[i+1]−1).
    std::vector<int> m_fatherStart, m_fatherOf, m_motherStart, m_motherOf;
    std::vector<int> m_husbandStart, m_asHusband, m_wifeStart, m_asWife;
};
