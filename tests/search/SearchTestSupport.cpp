/*
 * Builds the selection-test family into a database and maps first names to Ids and back. build
 * turns each row into a person and resolves Vater and Mutter by first name through `ids`, which
 * fills as rows are inserted. A parent therefore has to appear in the table before its children.
 * Two rows get fixed large Ids through insertPersonWithId; the others get numbers from insert.
 * After all rows are inserted, build closes the father loop between Xaver and Yves and then stores
 * the marriages.
 */
#include "search/SearchTestSupport.h"
#include "store/engine/Table.h"

using namespace Qt::StringLiterals;

// Appends a row that holds only the wanted Id and posts it, first clearing any range on the table
// and setting its index to id. Updating the person under that Id then writes its fields into that
// row.
void insertPersonWithId(TAhnenDB &db, TPersonDetail &person, int id)
{
    TTable &t = db.personTable();
    t.cancelRange();
    t.setIndexFieldNames(u"id"_s);
    t.append();
    t.setFieldValue(u"Id"_s, id);
    t.post();
    person.Id = id;
    db.update(person);
}

void TSelectionFamily::build(TAhnenDB &db)
{
    struct TRow
    {
        const char16_t *vorname;
        const char16_t *nachname;
        quint8 sex;
        const char16_t *vater;
        const char16_t *mutter;
        const char16_t *geburt;
        const char16_t *taufe;
        const char16_t *tod;
        const char16_t *bestattung;
        int id;   // 0: the next free number
    };
    // Dates use the form year.month.day, where 00 stands for an unknown month or day, as in
    // Berta's and Gustav's births. An empty text means no date.
    const TRow rows[] = {
        {u"Hans", u"Meier", 0, u"", u"", u"1800.01.01", u"", u"1870.03.03", u"", 0},
        {u"Anna", u"Obermeier", 1, u"", u"", u"1802.02.02", u"", u"", u"", 0},
        {u"Karl", u"Meier", 0, u"Hans", u"Anna", u"1830.05.05", u"", u"", u"", 0},
        {u"Berta", u"Huber", 1, u"", u"", u"1832.00.00", u"", u"", u"", 0},
        {u"Clara", u"Meier", 1, u"Hans", u"Anna", u"1835.07.07", u"", u"", u"", 0},
        {u"Emil", u"Meier", 0, u"Karl", u"Berta", u"1850.06.01", u"", u"", u"", 0},
        {u"Frieda", u"Keller", 1, u"", u"", u"1852.01.01", u"", u"", u"", 0},
        {u"Gustav", u"Meier", 0, u"Karl", u"Berta", u"1860.00.00", u"", u"1920.05.05", u"", 0},
        {u"Zacharias", u"Wolf", 0, u"", u"", u"", u"", u"", u"", 0},
        {u"Xaver", u"Kreis", 0, u"", u"", u"", u"", u"", u"", 0},
        {u"Yves", u"Kreis", 0, u"Xaver", u"", u"", u"", u"", u"", 0},
        {u"Ida", u"Meier", 1, u"Emil", u"Frieda", u"1880.03.03", u"", u"", u"", 500001},
        {u"Otto", u"Meier", 2, u"Emil", u"Frieda", u"", u"1885.02.02", u"", u"1950.01.01", 2000000000},
    };
    // Turns an empty text into kNoDate and passes any other text on unchanged.
    const auto date = [](const char16_t *text) {
        const QString s = QString::fromUtf16(text);
        return s.isEmpty() ? kNoDate : s;
    };
    for (const TRow &r : rows) {
        TPersonDetail p;
        p.Vorname = QString::fromUtf16(r.vorname);
        p.Nachname = QString::fromUtf16(r.nachname);
        p.Geschlecht = r.sex;
        // An empty or not yet inserted name gives 0 from QHash::value, so persons without listed
        // parents get Vater and Mutter 0.
        p.Vater = ids.value(QString::fromUtf16(r.vater));
        p.Mutter = ids.value(QString::fromUtf16(r.mutter));
        p.Geburt = date(r.geburt);
        p.Taufe = date(r.taufe);
        p.Tod = date(r.tod);
        p.Bestattung = date(r.bestattung);
        if (p.Vorname == u"Karl")
            p.Beruf = u"Bauer"_s;
        if (p.Vorname == u"Emil")
            p.Kommentar = QStringList{u"Lehrer in"_s, u"Bern"_s};
        // Only Ida (500001) and Otto (2000000000) have a fixed Id; insert assigns the Id of every
        // other person.
        if (r.id > 0)
            insertPersonWithId(db, p, r.id);
        else
            p.insert();
        // Keys are first names, so a repeated first name would overwrite the earlier entry; every
        // name in the table is distinct.
        ids.insert(p.Vorname, p.Id);
        vornamen.insert(p.Id, p.Vorname);
    }
    // Close the loop: Xaver's father is Yves, whose father is Xaver.
    std::unique_ptr<TPersonDetail> xaver = db.getPersonDetail(id(u"Xaver"_s));
    // Yves is inserted after Xaver, so Xaver's father can only be set once Yves has an Id.
    xaver->Vater = id(u"Yves"_s);
    xaver->update();

    // Zacharias appears in two marriages, with Berta and with Otto, and Otto stands in the Frau
    // position.
    const std::pair<const char16_t *, const char16_t *> marriages[] = {
        {u"Hans", u"Anna"}, {u"Karl", u"Berta"}, {u"Zacharias", u"Berta"}, {u"Emil", u"Frieda"},
        {u"Zacharias", u"Otto"}};
    for (const auto &[mann, frau] : marriages) {
        TPartner m;
        m.Mann = id(QString::fromUtf16(mann));
        m.Frau = id(QString::fromUtf16(frau));
        m.insertMarriage();
    }
}

QStringList TSelectionFamily::names(const std::vector<int> &idsToName) const
{
    QStringList out;
    // Keeps the order given. An Id without a name becomes "#" plus its number, for example 42
    // becomes "#42".
    for (int id : idsToName)
        out << vornamen.value(id, u"#"_s + QString::number(id));
    return out;
}
