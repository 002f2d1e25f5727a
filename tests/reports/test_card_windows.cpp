/*
 * Drives the family-book and blank-card report windows as widgets under Qt Test. init creates a
 * database in a temporary directory, answering its questions through the scripted user interface,
 * and adds three persons. cleanup closes the configuration before destroying the interface and the
 * directory. Tests find controls by object name and click them. Instead of dialogs and preview
 * windows they assign the windows' askTextFile and showPreview callbacks, and they read status
 * lines and errors back from the scripted interface.
 */
#include "common/ScriptedUserInterface.h"
#include "common/TestFamily.h"
#include "reports/DruckKarteiLeerM.h"
#include "reports/DruckKarteiblatt.h"
#include "reports/DruckOFBM.h"
#include "reports/Preview2M.h"
#include "shell/AccessLayerHooks.h"
#include "shell/CommandRegistryM.h"
#include "shell/Configuration.h"
#include "store/AhnenDB.h"
#include "store/DatabaseCreation.h"
#include "store/Person.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

// The wiring of the family book's and the blank card's windows: the search
// fills the list through the job runner, "Aussch&liessen" renumbers, the
// outputs compose what the list holds; the commands have their handlers.
class TestCardWindows : public QObject
{
    Q_OBJECT

private:
    // Held by unique_ptr so init can make new ones for every test and cleanup can destroy them in
    // a set order.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TScriptedUserInterface> m_ui;
    // Person Ids returned by insertTestPerson in init.
    int m_vater = 0, m_sohn = 0, m_mutter = 0;

    template<class T>
    static T *child(QWidget &window, const QString &name)
    {
        T *widget = window.findChild<T *>(name);
        // qFatal aborts the whole run, not just this test, when no control has the name.
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_ui = std::make_unique<TScriptedUserInterface>();
        installAccessLayerHooks();
        // The queued Yes answers serve the questions asked during createDatabase and are cleared
        // afterwards, so no test starts with leftover answers.
        m_ui->answers = {TAnswer::Yes, TAnswer::Yes, TAnswer::Yes};
        QVERIFY(createDatabase(m_dir->path(), QDir(m_dir->path()).filePath(u"Media"_s), u"Familie Test"_s));
        m_ui->answers.clear();
        // Opens the Kinlore.kl in the temporary directory, after which TheDatabase must be set.
        openConfiguration(QDir(m_dir->path()).filePath(u"Kinlore.kl"_s));
        QVERIFY(TheDatabase);
        m_vater = insertTestPerson(u"Beat"_s, u"Keller"_s, 0, 0, 0, u"1801.02.03"_s);
        m_mutter = insertTestPerson(u"Anna"_s, u"Graf"_s, 1, 0, 0, u"1803.00.00"_s);
        // Carl's year 1800 lies before his father's 1801, with month and day given as 00; the
        // ordering check below relies on this.
        m_sohn = insertTestPerson(u"Carl"_s, u"Keller"_s, 0, m_vater, m_mutter, u"1800.00.00"_s);
    }
    void cleanup()
    {
        // The configuration is closed while its directory still exists.
        closeConfiguration();
        m_ui.reset();
        m_dir.reset();
    }

    void commandsHaveHandlers()
    {
        // Each of the three print commands must be registered with a handler and sit in the
        // "Drucken1" menu.
        TCommandRegistry &registry = TCommandRegistry::instance();
        for (const QString &id :
             {u"DruckKarteiblatt1"_s, u"DruckLeeresKarteiblatt1"_s, u"DruckOrtsfamilienbuch1"_s}) {
            const TCommand *command = registry.command(id);
            QVERIFY2(command, qPrintable(id));
            QVERIFY2(command->handler, qPrintable(id));
            QCOMPARE(command->menu, u"Drucken1"_s);
        }
    }

    void searchFillsTheListAndTheBookPrintsIt()
    {
        TDruckOFBWindow window;
        // Preview stays disabled until a search has put entries in the list.
        QVERIFY(!child<QPushButton>(window, u"VorschauBtn"_s)->isEnabled());
        child<QComboBox>(window, u"Name"_s)->setCurrentText(u"Keller"_s);
        child<QPushButton>(window, u"SuchenBtn"_s)->click();
        // The son, born "before" his father, follows him.
        QCOMPARE(window.entryIds(), (QList<int>{m_vater, m_sohn}));
        // Each list line starts with the birth date as yyyy-MM-dd, followed by the name.
        QVERIFY(window.entryTexts().first().startsWith(u"1801-02-03: Beat Keller"_s));
        QCOMPARE(m_ui->status.last(), u"2 Personen gefunden."_s);
        QVERIFY(child<QPushButton>(window, u"VorschauBtn"_s)->isEnabled());

        const QString path = m_dir->filePath(u"kl-ofb.txt"_s);
        QString proposed;
        // Replaces the save dialog: it records the proposed file name and returns the path to
        // write.
        window.askTextFile = [&](const QString &name) {
            proposed = name;
            return path;
        };
        child<QPushButton>(window, u"DateiBtn"_s)->click();
        QCOMPARE(proposed, u"kl-ofb.txt"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(text.contains(u"2) Carl Keller"_s), qPrintable(text));
        QVERIFY2(text.contains(u"»1)"_s), qPrintable(text));
        file.close();

        // Leaving the father out renumbers the book: Carl is entry 1 and
        // refers to nobody.
        auto *list = child<QListWidget>(window, u"PersonList"_s);
        // Row 0 is the father, so only Carl stays in the list.
        list->item(0)->setSelected(true);
        child<QPushButton>(window, u"AusschliessenBtn"_s)->click();
        QCOMPARE(window.entryIds(), QList<int>{m_sohn});
        // The same callback is still assigned, so this run overwrites the file at the same path.
        child<QPushButton>(window, u"DateiBtn"_s)->click();
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString after = QString::fromUtf8(file.readAll());
        QVERIFY2(after.contains(u"1) Carl Keller"_s), qPrintable(after));
        QVERIFY2(!after.contains(u"»"_s), qPrintable(after));

        // "Nachname" first, by name.
        const QList<QRadioButton *> first = child<QWidget>(window, u"VornameNachname"_s)->findChildren<QRadioButton *>();
        first.at(1)->setChecked(true);
        TPreview2 *shown = nullptr;
        int pages = 0;
        // Stands in for showing the preview window and reads the page count from the preview's
        // printer.
        window.showPreview = [&](TPreview2 &preview) {
            shown = &preview;
            pages = preview.prn().pageCount();
        };
        child<QPushButton>(window, u"VorschauBtn"_s)->click();
        QVERIFY(shown);
        QCOMPARE(pages, 1);
    }

    void wrongDateStopsTheSearch()
    {
        TDruckOFBWindow window;
        // The 31st of February does not exist: exactly one error is reported and the list stays
        // empty.
        child<QLineEdit>(window, u"geburtStart"_s)->setText(u"31.02.1900"_s);
        child<QPushButton>(window, u"SuchenBtn"_s)->click();
        QCOMPARE(m_ui->errors.size(), 1);
        QVERIFY(window.entryIds().isEmpty());
        // A bare year works as the lower limit. Beat (1801-02-03) and Anna (1803) pass, while Carl
        // (1800) does not.
        child<QLineEdit>(window, u"geburtStart"_s)->setText(u"1801"_s);
        child<QPushButton>(window, u"SuchenBtn"_s)->click();
        // Born 1801 or later; women too, as the settings say by default.
        QCOMPARE(window.entryIds(), (QList<int>{m_vater, m_mutter}));
    }

    // A picture named relative to the database's media directory is found:
    // the configuration hands that directory to the records.
    void cardFindsPicturesInTheMediaDirectory()
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(QDir().mkpath(m_dir->filePath(u"Media"_s)));
        QVERIFY(image.save(m_dir->filePath(u"Media/bild.jpg"_s)));
        TMedia media;
        media.Id = m_vater;
        media.Title = u"Bild"_s;
        media.File = u"bild.jpg"_s;
        // The media record is attached to the father's Id and names its file relative to the Media
        // directory created above.
        media.insertMedia();
        TDruckPerson2 cards;
        cards.persons = {m_vater};
        cards.options.Attribute = {u"23"_s};
        TPagePrinter printer;
        // The job runs into a TPagePrinter, which keeps its page operations for the image count
        // below.
        QCOMPARE(cards.runJob(printer, false), TJobEnd::Done);
        int images = 0;
        for (int page = 0; page < printer.pageCount(); ++page) {
            for (const TPageOp &op : printer.page(page))
                images += op.kind == TPageOp::Image ? 1 : 0;
        }
        QCOMPARE(images, 1);
        // No status line may report the picture as impossible to load.
        QVERIFY(m_ui->status.filter(u"kann nicht geladen werden"_s).isEmpty());
    }

    void blankCardPreviewIsOnePage()
    {
        TDruckKarteiLeerWindow window;
        int pages = 0;
        QString title;
        window.showPreview = [&](TPreview2 &preview) {
            pages = preview.prn().pageCount();
            title = preview.prn().title;
        };
        // Preview is enabled without any search, since the blank card needs no persons.
        QVERIFY(child<QPushButton>(window, u"VorschauBtn"_s)->isEnabled());
        child<QPushButton>(window, u"VorschauBtn"_s)->click();
        QCOMPARE(pages, 1);
        QCOMPARE(title, u"Karteiblatt:"_s);
        QVERIFY(child<QPushButton>(window, u"DruckenBtn"_s)->isEnabled());
    }
};

QTEST_MAIN(TestCardWindows)
#include "test_card_windows.moc"
