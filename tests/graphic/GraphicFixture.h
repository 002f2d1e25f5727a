/*
 * Support for graphic tests that need exact geometry. Text metrics here are pure arithmetic on
 * height and character count, so box sizes can be computed by hand. TMemoryFamily implements the
 * graphic's data source from maps filled with add and marry, and counts every read. Children are
 * found through the parents' ids, and partners through the stored marriages. plainSettings
 * switches off everything but the first name. copyIds and boxOf search a built document's elements
 * for copies or for a person's box.
 */
#pragma once
// A family held in memory for the graphic's build, and fixed text metrics,
// so that box sizes and positions are known exactly.
#include "graphic/GraphicDoc.h"
#include "graphic/GraphicSource.h"
#include "graphic/TextMetrics.h"
#include "store/Person.h"
#include "store/PersonSelectionView.h"

#include <QHash>
#include <QSet>

#include <map>
#include <vector>

using namespace Qt::StringLiterals;

// Every text is `height` high; every character `charWidth` wide.
class TFixedMetrics final : public TTextMetrics
{
public:
    // With the defaults, "Anna" measures 40 by 20.
    explicit TFixedMetrics(int height = 20, int charWidth = 10) : m_height(height), m_charWidth(charWidth) {}
    int textHeight(const QFont &, const QString &) const override { return m_height; }
    int textWidth(const QFont &, const QString &text) const override { return m_charWidth * int(text.size()); }
    // Four fifths of the height, so 16 for the default height of 20.
    int ascent(const QFont &) const override { return m_height * 4 / 5; }

private:
    int m_height;
    int m_charWidth;
};

struct TFamilyPerson
{
    int id;
    QString vorname;
    int sex;   // 0 male, 1 female
    int vater = 0;
    int mutter = 0;
    // Persons without a given date carry kNoDate, the same as marry's default for the marriage
    // date.
    QString geburt = kNoDate;
};

class TMemoryFamily final : public TGraphicSource
{
public:
    // Each call also appends the id to m_order, the order in which getChildren lists children.
    void add(const TFamilyPerson &p)
    {
        auto d = std::make_shared<TPersonDetail>();
        d->Id = p.id;
        d->Vorname = p.vorname;
        d->Geschlecht = quint8(p.sex);
        d->Vater = p.vater;
        d->Mutter = p.mutter;
        d->Geburt = p.geburt;
        m_details[p.id] = d;
        m_order.push_back(p.id);
    }
    void marry(int mann, int frau, const QString &heirat = kNoDate)
    {
        m_marriages.push_back({mann, frau, heirat});
    }
    // Throws std::out_of_range for an id never added, since it uses map::at.
    TPersonDetail &detail(int id) { return *m_details.at(id); }
    // Incremented by each source method, including the getPerson calls made from getPartners and
    // getChildren. getPartners for a person with two marriages therefore adds 3.
    int reads = 0;

    // An unknown id gives a default-built TPerson, not null. Only the TPerson part of the stored
    // detail is assigned.
    std::unique_ptr<TPerson> getPerson(int id) override
    {
        ++reads;
        auto p = std::make_unique<TPerson>();
        if (m_details.count(id))
            static_cast<TPerson &>(*p) = static_cast<const TPerson &>(*m_details.at(id));
        return p;
    }
    std::unique_ptr<TPersonDetail> getPersonDetail(int id) override
    {
        ++reads;
        auto d = std::make_unique<TPersonDetail>();
        if (m_details.count(id))
            copy(*m_details.at(id), *d);
        return d;
    }
    // For each marriage, the partner is the other side when the person is husband or wife.
    // Marriages without the person give 0 and are skipped; rows keep the order of marry.
    std::unique_ptr<TPartners> getPartners(const TPerson &person) override
    {
        ++reads;
        auto rows = std::make_unique<TPartners>();
        for (const auto &m : m_marriages) {
            const int other = m.mann == person.Id ? m.frau : m.frau == person.Id ? m.mann : 0;
            if (!other)
                continue;
            auto row = std::make_unique<TPartner>();
            row->Mann = m.mann;
            row->Frau = m.frau;
            row->Heirat = m.heirat;
            row->Partner = getPerson(other);
            rows->Insert(std::move(row));
        }
        return rows;
    }
    std::unique_ptr<TChildren> getChildren(const TPerson &person) override
    {
        ++reads;
        auto children = std::make_unique<TChildren>();
        for (const int id : m_order) {
            const TPersonDetail &d = *m_details.at(id);
            // The Id > 0 test keeps a person with id 0 from matching everyone whose Vater or
            // Mutter is 0, meaning unknown.
            if (person.Id > 0 && (d.Vater == person.Id || d.Mutter == person.Id))
                children->InsertInOrder(getPerson(id));
        }
        return children;
    }
    // QHash::value gives an empty string for a person without a picture.
    QString firstPictureFile(int id) override { return m_pictures.value(id); }
    void setPicture(int id, const QString &file) { m_pictures.insert(id, file); }

private:
    static void copy(const TPersonDetail &from, TPersonDetail &to)
    {
        to.copyFieldsFrom(from);
    }
    struct TMarriage { int mann; int frau; QString heirat; };
    std::map<int, std::shared_ptr<TPersonDetail>> m_details;
    std::vector<int> m_order;
    std::vector<TMarriage> m_marriages;
    QHash<int, QString> m_pictures;
};

class TSetSelection final : public TPersonSelectionView
{
public:
    explicit TSetSelection(QSet<int> ids) : m_ids(std::move(ids)) {}
    // Selected means present in the set given at construction.
    bool IsPersonSelected(int id) const override { return m_ids.contains(id); }

private:
    QSet<int> m_ids;
};

// Options that give every box exactly its first name (or nothing more than
// asked for): the geometry tests count on boxes of known size.
inline TGraphicSettings plainSettings(int kind, int orientation = 0)
{
    TGraphicSettings s;
    TGraphOptions &o = s.options;
    o.BaumArt = kind;
    o.Nachname = false;
    o.Geburt = false;
    o.Tod = false;
    o.Ort = false;
    o.Foto = false;
    o.geburtTodEineZeile = false;
    o.Ehepartner = false;
    o.MaxGenerationen = 50;
    o.MinGenerationen = -50;
    o.MaxPersonen = 100000;
    s.numbering = false;
    s.orientation = orientation;
    s.today = QDate(2026, 12, 15);
    return s;
}

// Person ids of the copy boxes, in the order of the document's elements.
inline std::vector<int> copyIds(const TGraphicDoc &doc)
{
    std::vector<int> ids;
    for (const auto &b : doc.elements()) {
        if (b->isCopy)
            ids.push_back(b->personId);
    }
    return ids;
}

// The first box of the person that is an original (copy false) or a copy (copy true); nullptr if
// there is none.
inline const TGraphicElement *boxOf(const TGraphicDoc &doc, int personId, bool copy = false)
{
    for (const auto &b : doc.elements()) {
        if (b->personId == personId && b->isCopy == copy)
            return b.get();
    }
    return nullptr;
}
