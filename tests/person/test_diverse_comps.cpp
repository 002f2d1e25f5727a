/*
 * Tests TDiverseCompList, the list of fact rows on a person page, against a TRecordingStore. init
 * queues three facts for person 7, and load makes the person fetch them. load builds one row for
 * each configured title and an extra row for each stored fact whose title is not configured. Edits
 * mark a row through its Tag and the list's changed signal. save then inserts, updates or deletes
 * facts through the store and rebuilds the rows.
 */
#include "controls/DakoComp.h"
#include "person/DiverseCompM.h"
#include "RecordingStore.h"

#include <QScrollArea>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

// The facts page of a person (Id 7) with two configured titles and three
// stored facts, one of them under a title no longer configured.
class TestDiverseComps : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TRecordingStore> m_store;
    std::unique_ptr<TPersonDetail> m_person;
    std::unique_ptr<QScrollArea> m_area;
    std::unique_ptr<TDiverseCompList> m_list;
    // Beruf has no stored fact and gets an empty row. The stored fact Militär has no configured
    // title and gets its own row.
    const QStringList m_titles = {u"Beruf"_s, u"Konfession"_s, u"Spitzname"_s};

    // Each row as "label=edit text", in display order.
    QStringList rows() const
    {
        QStringList texts;
        for (const auto &comp : *m_list)
            texts << comp->label()->text() + u'=' + comp->edit()->text();
        return texts;
    }

private slots:
    // The store is created first, so it is recordStore() when the person fetches its facts during
    // load. The 200 is the edit width checked in the first test.
    void init()
    {
        m_store = std::make_unique<TRecordingStore>();
        m_store->addFact(1, u"Militär"_s, u"1914-1918"_s);
        m_store->addFact(2, u"Konfession"_s, u"ref."_s);
        m_store->addFact(3, u"Spitzname"_s, u"Hansi"_s);
        m_person = std::make_unique<TPersonDetail>();
        m_person->Id = 7;
        m_area = std::make_unique<QScrollArea>();
        m_list = std::make_unique<TDiverseCompList>(m_area.get(), 200);
    }
    // The list and its widgets go first while the store is still installed. The store goes last,
    // which restores the previous store.
    void cleanup()
    {
        m_list.reset();
        m_area.reset();
        m_person.reset();
        m_store.reset();
    }

    void unconfiguredFactGetsItsOwnRowBelowTheConfiguredOnes()
    {
        QSignalSpy changed(m_list.get(), &TDiverseCompList::changed);
        m_list->load(m_titles, *m_person, false);
        QCOMPARE(rows(), (QStringList{u"Beruf="_s, u"Konfession=ref."_s, u"Spitzname=Hansi"_s,
                                      u"Militär=1914-1918"_s}));
        // The extra row holds the person's first stored fact, Militär. A configured title without
        // a fact has no record.
        QCOMPARE(m_list->at(3)->record, m_person->diverses().at(0));
        QCOMPARE(m_list->at(0)->record, nullptr);
        QCOMPARE(changed.count(), 0);   // filling is no change

        const TDiverseComp *last = m_list->at(3);
        QCOMPARE(last->label()->parentWidget(), m_list->box());
        // Rows are 45 pixels apart. For row index 3, the label sits at y = 135 + 3 = 138 and the
        // edit at y = 135 + 19 = 154.
        QCOMPARE(last->label()->pos(), QPoint(7, 3 * 45 + 3));
        QCOMPARE(last->edit()->pos(), QPoint(5, 3 * 45 + 19));
        QCOMPARE(last->edit()->width(), 200);
        QVERIFY(m_list->box()->height() > last->edit()->geometry().bottom());

        // Loading again replaces the rows and their controls.
        m_list->load({u"Beruf"_s}, *m_person, false);
        // With only Beruf configured, all three stored facts become extra rows, 1 + 3 = 4. The old
        // edits are gone from the box.
        QCOMPARE(m_list->count(), 4);
        QCOMPARE(m_list->box()->findChildren<TREdit *>().size(), 4);
    }

    void clearedRowDeletesItsFactOnSave()
    {
        QSignalSpy changed(m_list.get(), &TDiverseCompList::changed);
        m_list->load(m_titles, *m_person, false);
        m_list->at(1)->edit()->clear();                       // Konfession
        m_list->at(0)->edit()->setText(u" Schreiner "_s);    // Beruf, new
        m_list->at(2)->edit()->setText(u"Hans"_s);            // Spitzname, changed
        // Tag 1 marks a row edited since loading.
        QCOMPARE(m_list->at(1)->Tag, 1);
        QVERIFY(changed.count() >= 3);
        QVERIFY(m_store->writes.isEmpty());   // nothing is written before saving

        m_list->save(*m_person);
        // Last row first; the untouched Militär row writes nothing.
        QCOMPARE(m_store->writes, (QStringList{u"updateDiverses 3 0 Spitzname|Hans"_s,
                                               u"deleteDiverses 2 0 Konfession|ref."_s,
                                               u"insertDiverses 100 7 Beruf| Schreiner "_s}));
        // The emptied row disappears, together with its edit, and every Tag is reset to 0.
        QCOMPARE(rows(), (QStringList{u"Beruf= Schreiner "_s, u"Spitzname=Hans"_s, u"Militär=1914-1918"_s}));
        QCOMPARE(m_list->box()->findChildren<TREdit *>().size(), 3);
        for (const auto &comp : *m_list)
            QCOMPARE(comp->Tag, 0);

        QStringList stored;
        for (const auto &fact : m_person->diverses())
            stored << fact->Title + u'=' + fact->Text;
        QCOMPARE(stored, (QStringList{u"Militär=1914-1918"_s, u"Spitzname=Hans"_s, u"Beruf= Schreiner "_s}));
        // The new fact is appended to the person's facts, and the Beruf row now points at it.
        QCOMPARE(m_list->at(0)->record, m_person->diverses().at(2));

        // A second save has nothing left to write.
        m_store->writes.clear();
        m_list->save(*m_person);
        QVERIFY(m_store->writes.isEmpty());
    }

    // Read-only rows ignore typing: no Tag, no signal, nothing saved. After setReadOnly(false),
    // one edit gives exactly one changed signal.
    void readOnlyRowsNeitherMarkNorSave()
    {
        QSignalSpy changed(m_list.get(), &TDiverseCompList::changed);
        m_list->load(m_titles, *m_person, true);
        for (const auto &comp : *m_list)
            QVERIFY(comp->edit()->isReadOnly());
        m_list->at(2)->edit()->setText(u"Hans"_s);
        QCOMPARE(m_list->at(2)->Tag, 0);
        QCOMPARE(changed.count(), 0);
        m_list->save(*m_person);
        QVERIFY(m_store->writes.isEmpty());

        m_list->setReadOnly(false);
        QVERIFY(!m_list->at(0)->edit()->isReadOnly());
        m_list->at(2)->edit()->setText(u"Hänsel"_s);
        QCOMPARE(changed.count(), 1);
    }
};

QTEST_MAIN(TestDiverseComps)
#include "test_diverse_comps.moc"
