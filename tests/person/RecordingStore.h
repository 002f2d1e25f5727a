#pragma once
#include "store/Person.h"

#include <QStringList>

#include <memory>
#include <utility>

// A record store for the person page tests: it hands out the media and
// facts prepared in `nextMedia` / `nextDiverses` when a person first loads
// them, numbers inserted rows from 100 upwards, and writes down every
// write as one line ("updateMedia 3 Titel|datei.jpg"). Installs itself as
// recordStore() for its lifetime.
class TRecordingStore : public TRecordStore
{
public:
    TRecordingStore() : m_previous(recordStore()) { setRecordStore(this); }
    ~TRecordingStore() override { setRecordStore(m_previous); }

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
    void addFact(int autoInc, const QString &title, const QString &text)
    {
        auto d = std::make_unique<TDiverses>();
        d->AutoInc = autoInc;
        d->Title = title;
        d->Text = text;
        nextDiverses->Insert(std::move(d));
    }

    std::unique_ptr<TPerson> getPerson(int) override { return std::make_unique<TPerson>(); }
    std::unique_ptr<TPersonDetail> getPersonDetail(int) override { return std::make_unique<TPersonDetail>(); }
    void readParents(int, int &, int &) override {}
    std::unique_ptr<TChildren> getChildren(const TPerson &) override { return std::make_unique<TChildren>(); }
    std::unique_ptr<TPartners> getPartners(const TPerson &) override { return std::make_unique<TPartners>(); }
    std::unique_ptr<TLinks> getLinks(const TPerson &) override { return std::make_unique<TLinks>(); }
    std::unique_ptr<TMediae> getMedia(const TPerson &) override
    {
        return std::exchange(nextMedia, std::make_unique<TMediae>());
    }
    std::unique_ptr<TDiverse> getDiverses(const TPerson &) override
    {
        return std::exchange(nextDiverses, std::make_unique<TDiverse>());
    }

    void insert(TPerson &p) override { writes << QStringLiteral("insert %1").arg(p.Id); }
    void update(TPerson &p) override { writes << QStringLiteral("update %1").arg(p.Id); }
    void deletePerson(TPerson &p) override { writes << QStringLiteral("deletePerson %1").arg(p.Id); }
    void insertMarriage(TPartner &) override { writes << QStringLiteral("insertMarriage"); }
    void updateMarriage(TPartner &) override { writes << QStringLiteral("updateMarriage"); }
    void deleteMarriage(TPartner &) override { writes << QStringLiteral("deleteMarriage"); }
    void insertLink(TLink &) override { writes << QStringLiteral("insertLink"); }
    void updateLink(TLink &) override { writes << QStringLiteral("updateLink"); }
    void deleteLink(TLink &) override { writes << QStringLiteral("deleteLink"); }
    void insertMedia(TMedia &m) override
    {
        m.AutoInc = m_nextAutoInc++;
        writes << media(QStringLiteral("insertMedia"), m);
    }
    void updateMedia(TMedia &m) override { writes << media(QStringLiteral("updateMedia"), m); }
    void deleteMedia(TMedia &m) override { writes << media(QStringLiteral("deleteMedia"), m); }
    void insertDiverses(TDiverses &d) override
    {
        d.AutoInc = m_nextAutoInc++;
        writes << fact(QStringLiteral("insertDiverses"), d);
    }
    void updateDiverses(TDiverses &d) override { writes << fact(QStringLiteral("updateDiverses"), d); }
    void deleteDiverses(TDiverses &d) override { writes << fact(QStringLiteral("deleteDiverses"), d); }

private:
    static QString media(const QString &op, const TMedia &m)
    {
        return QStringLiteral("%1 %2 %3 %4|%5").arg(op).arg(m.AutoInc).arg(m.Id).arg(m.Title, m.File);
    }
    static QString fact(const QString &op, const TDiverses &d)
    {
        return QStringLiteral("%1 %2 %3 %4|%5").arg(op).arg(d.AutoInc).arg(d.Id).arg(d.Title, d.Text);
    }

    TRecordStore *m_previous;
    int m_nextAutoInc = 100;
};
