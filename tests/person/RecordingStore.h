/*
 * Test double for TRecordStore. Tests queue records with addMedia and addFact before a person is
 * loaded. getMedia and getDiverses each hand over the queued list once. Every write is appended to
 * `writes`, and tests compare that list line by line. Create the store before any code calls
 * recordStore(). Destroy stores in the reverse order of creation, so that each one restores the
 * store it replaced.
 */
#pragma once
#include "store/Person.h"

#include <QStringList>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

// A record store for the person page tests: it hands out the media and
// facts prepared in `nextMedia` / `nextDiverses` when a person first loads
// them, numbers inserted rows from 100 upwards, and writes down every
// write as one line ("updateMedia 3 Titel|datei.jpg"). Installs itself as
// recordStore() for its lifetime.
class TRecordingStore : public TRecordStore
{
public:
    // The store that was current is saved before this one is installed, so nested instances unwind
    // correctly when destroyed last-in first-out.
    TRecordingStore() : m_previous(recordStore()) { setRecordStore(this); }
    ~TRecordingStore() override { setRecordStore(m_previous); }

    // Queued records waiting for the next getMedia or getDiverses call. After that call they are
    // replaced by empty lists.
    std::unique_ptr<TMediae> nextMedia = std::make_unique<TMediae>();
    std::unique_ptr<TDiverse> nextDiverses = std::make_unique<TDiverse>();
    QStringList writes;

    // Adds a connection to nextMedia with AutoInc `autoInc`.
    void addMedia(int autoInc, const QString &title, const QString &file)
    {
        auto m = std::make_unique<TMedia>();
        m->AutoInc = autoInc;
        m->Title = title;
        m->File = file;
        nextMedia->Insert(std::move(m));
    }
    // Builds a fact in the same way as addMedia. Id keeps its default value, which the expected
    // write lines in the tests show as 0.
    void addFact(int autoInc, const QString &title, const QString &text)
    {
        auto d = std::make_unique<TDiverses>();
        d->AutoInc = autoInc;
        d->Title = title;
        d->Text = text;
        nextDiverses->Insert(std::move(d));
    }

    // Person-side reads return default records with no relations. readParents leaves both output
    // ids exactly as the caller set them.
    std::unique_ptr<TPerson> getPerson(int) override { return std::make_unique<TPerson>(); }
    std::unique_ptr<TPersonDetail> getPersonDetail(int) override { return std::make_unique<TPersonDetail>(); }
    void readParents(int, int &, int &) override {}
    std::unique_ptr<TChildren> getChildren(const TPerson &) override { return std::make_unique<TChildren>(); }
    std::unique_ptr<TPartners> getPartners(const TPerson &) override { return std::make_unique<TPartners>(); }
    std::unique_ptr<TLinks> getLinks(const TPerson &) override { return std::make_unique<TLinks>(); }
    std::unique_ptr<TMediae> getMedia(const TPerson &) override
    {
        // std::exchange returns the queued list and leaves an empty one behind. A second load
        // therefore sees no media unless the test queues more.
        return std::exchange(nextMedia, std::make_unique<TMediae>());
    }
    std::unique_ptr<TDiverse> getDiverses(const TPerson &) override
    {
        return std::exchange(nextDiverses, std::make_unique<TDiverse>());
    }

    // Person, marriage and link writes record only the operation and, for persons, the Id.
    void insert(TPerson &p) override { writes << u"insert %1"_s.arg(p.Id); }
    void update(TPerson &p) override { writes << u"update %1"_s.arg(p.Id); }
    void deletePerson(TPerson &p) override { writes << u"deletePerson %1"_s.arg(p.Id); }
    void insertMarriage(TPartner &) override { writes << u"insertMarriage"_s; }
    void updateMarriage(TPartner &) override { writes << u"updateMarriage"_s; }
    void deleteMarriage(TPartner &) override { writes << u"deleteMarriage"_s; }
    void insertLink(TLink &) override { writes << u"insertLink"_s; }
    void updateLink(TLink &) override { writes << u"updateLink"_s; }
    void deleteLink(TLink &) override { writes << u"deleteLink"_s; }
    void insertMedia(TMedia &m) override
    {
        // One counter numbers media and facts alike. An insertMedia followed by an insertDiverses
        // gets 100 and then 101.
        m.AutoInc = m_nextAutoInc++;
        writes << media(u"insertMedia"_s, m);
    }
    void updateMedia(TMedia &m) override { writes << media(u"updateMedia"_s, m); }
    void deleteMedia(TMedia &m) override { writes << media(u"deleteMedia"_s, m); }
    void insertDiverses(TDiverses &d) override
    {
        d.AutoInc = m_nextAutoInc++;
        writes << fact(u"insertDiverses"_s, d);
    }
    void updateDiverses(TDiverses &d) override { writes << fact(u"updateDiverses"_s, d); }
    void deleteDiverses(TDiverses &d) override { writes << fact(u"deleteDiverses"_s, d); }

private:
    static QString media(const QString &op, const TMedia &m)
    {
        // Line layout is "op AutoInc Id Title|File". For example, a new empty connection of person
        // 7 is written as "insertMedia 100 7 |". The two-argument arg fills %4 and %5 in one pass,
        // so a title containing "%5" is not substituted again.
        return u"%1 %2 %3 %4|%5"_s.arg(op).arg(m.AutoInc).arg(m.Id).arg(m.Title, m.File);
    }
    static QString fact(const QString &op, const TDiverses &d)
    {
        return u"%1 %2 %3 %4|%5"_s.arg(op).arg(d.AutoInc).arg(d.Id).arg(d.Title, d.Text);
    }

    TRecordStore *m_previous;
    // Start value of the shared insert counter.
    int m_nextAutoInc = 100;
};
