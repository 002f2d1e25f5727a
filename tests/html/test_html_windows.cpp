// The viewer and the generator window: their wiring to the core generator.
#include "HtmlFixture.h"
#include "common/ScriptedUserInterface.h"
#include "common/TestDatabase.h"
#include "html/HtmlBlattListeM.h"
#include "html/HtmlOFBM.h"
#include "html/HtmlVorfahrenListeM.h"
#include "html/HtmlViewerM.h"
#include "shell/AccessLayerHooks.h"
#include "shell/Configuration.h"
#include "shell/PersonMime.h"
#include "store/StoreSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestHtmlWindows : public QObject
{
    Q_OBJECT

private slots:
    // Every test gets its own temporary directory and database.
    void init()
    {
        setStoreSettings(TStoreSettings());
        m_dir = std::make_unique<QTemporaryDir>();
        m_kl = createTestDatabase(*m_dir);
        QVERIFY(!m_kl.isEmpty());
        installAccessLayerHooks();
        openConfiguration(m_kl);
        QVERIFY(fillHtmlFixture(*TheDatabase, TheConfiguration->mediaDirectory()));
        m_opened.clear();
        // External opening is replaced with a recorder, so tests can check which URLs were handed
        // on, and the call reports success.
        THtmlViewer::openExternally() = [this](const QUrl &url) {
            m_opened << url;
            return true;
        };
    }
    void cleanup()
    {
        // The configuration is closed before the temporary directory holding its database is
        // removed.
        closeConfiguration();
        m_dir.reset();
    }

    // The window writes the site into its proposed directory and hands the
    // start page on; the viewer shows it.
    void generatesAndShowsTheSite()
    {
        TScriptedUserInterface ui;
        THtmlBlattListe window;
        auto *webDir = window.findChild<QLineEdit *>(u"webDir"_s);
        // The proposed directory is web1 inside the db directory of the temporary folder, shown
        // with native separators.
        QCOMPARE(webDir->text(), QDir::toNativeSeparators(QDir(m_dir->filePath(u"db"_s)).filePath(u"web1"_s)));
        // With the photo document off, the run must not write fotos.html.
        window.findChild<QCheckBox *>(u"fotoDoc"_s)->setChecked(false);
        QString shown;
        window.showSite = [&shown](const QString &index) { shown = index; };
        QTest::mouseClick(window.findChild<QPushButton *>(u"generateBtn"_s), Qt::LeftButton);
        QCOMPARE(ui.informations, QStringList{u"Dateien wurden erstellt."_s});
        QCOMPARE(shown, QDir(QDir::fromNativeSeparators(webDir->text())).filePath(u"index.html"_s));
        QVERIFY(QFile::exists(QDir(QDir::fromNativeSeparators(webDir->text())).filePath(u"karteiblatt6.html"_s)));
        QVERIFY(!QFile::exists(QDir(QDir::fromNativeSeparators(webDir->text())).filePath(u"fotos.html"_s)));

        THtmlViewer viewer;
        QVERIFY(viewer.showFile(shown));
        QTextBrowser *browser = viewer.browser();
        QVERIFY(browser->toPlainText().contains(u"Verzeichnisse"_s));
        // The click is simulated by emitting the signal; the viewer then loads the relative page
        // from the site directory.
        emit browser->anchorClicked(QUrl(u"vornamen.html"_s));
        QVERIFY(browser->source().toLocalFile().endsWith(u"/vornamen.html"_s));
        QVERIFY(browser->toPlainText().contains(u"verschiedene Vornamen gefunden."_s));
        // A history.back() link returns to the page shown before, here the start page.
        emit browser->anchorClicked(QUrl(u"javascript:history.back()"_s));
        QCOMPARE(browser->source().toLocalFile(), shown);
        // A link to an outside address is handed to openExternally instead of being shown in the
        // viewer.
        emit browser->anchorClicked(QUrl(u"https://example.org/"_s));
        QCOMPARE(m_opened, QList<QUrl>{QUrl(u"https://example.org/"_s)});
    }

    // The ancestor list window: its options go into the option list at each
    // change, the probands are all persons when so chosen, and the run
    // writes one page per proband and hands the start page on.
    void ancestorWindowStoresOptionsAndRuns()
    {
        TScriptedUserInterface ui;
        THtmlVorfahrenListe window;
        QVERIFY(window.findChild<QRadioButton *>(u"ExportSelected"_s)->isChecked());
        window.findChild<QSpinBox *>(u"maximumGenerations"_s)->setValue(1);
        window.findChild<QCheckBox *>(u"parentLink"_s)->setChecked(true);
        // Each control is stored in the configuration as soon as it changes: the spin box under
        // option 19 and the check box under option 21.
        QCOMPARE(TheConfiguration->optionInt(19, 99), 1);
        QCOMPARE(TheConfiguration->optionBool(21, false), true);
        QCOMPARE(window.treeOptions().maximumGenerations, 1);
        window.findChild<QRadioButton *>(u"ExportAll"_s)->setChecked(true);
        QString shown;
        window.showSite = [&shown](const QString &index) { shown = index; };
        QTest::mouseClick(window.findChild<QPushButton *>(u"generateBtn"_s), Qt::LeftButton);
        QCOMPARE(ui.informations, QStringList{u"Dateien wurden erstellt."_s});
        const QDir web(QFileInfo(shown).absolutePath());
        // The run writes six files whose names start with vorfahren, plus the proband list.
        QCOMPARE(web.entryList({u"vorfahren*"_s}).size(), 6);
        QVERIFY(web.exists(u"probanden.html"_s));
    }

    void familyBookWindowPassesThePlaceFilter()
    {
        TScriptedUserInterface ui;
        THtmlOFB window;
        QVERIFY(!window.findChild<QCheckBox *>(u"personEntryCompactForm"_s)->isChecked());
        window.findChild<QLineEdit *>(u"ortsfilter"_s)->setText(u"Aarau; Bern"_s);
        QString shown;
        window.showSite = [&shown](const QString &index) { shown = index; };
        QTest::mouseClick(window.findChild<QPushButton *>(u"generateBtn"_s), Qt::LeftButton);
        QCOMPARE(ui.informations, QStringList{u"Dateien wurden erstellt."_s});
        const QDir web(QFileInfo(shown).absolutePath());
        QVERIFY(web.exists(u"ofb.html"_s));
        QFile places(web.filePath(u"personenlisteNachOrt.html"_s));
        QVERIFY(places.open(QIODevice::ReadOnly));
        const QByteArray text = places.readAll();
        // The places list written with this filter has no Aarau heading but does have a St. Gallen
        // heading.
        QVERIFY(!text.contains("<h3>Aarau</h3>"));
        QVERIFY(text.contains("<h3>St. Gallen</h3>"));
    }

    // A page over 5 MB is not laid out in the window.
    void handsLargePagesToTheSystemBrowser()
    {
        const QString big = m_dir->filePath(u"gross.html"_s);
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Each line is 1023 x's plus a newline, 1024 bytes; 5 * 1024 + 10 lines give 10 KiB over 5
        // MiB.
        const QByteArray line(1023, 'x');
        for (int i = 0; i < 5 * 1024 + 10; ++i)
            file.write(line + '\n');
        file.close();
        THtmlViewer viewer;
        // The viewer refuses to lay out the page and hands its file URL to openExternally instead.
        QVERIFY(!viewer.showFile(big));
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(big)});
    }

    // The start person comes from a person drag; other drops are refused.
    void takesTheStartPersonFromAPersonDrag()
    {
        THtmlBlattListe window;
        auto *field = window.findChild<QLineEdit *>(u"selPerson"_s);
        // The enter event is sent first; if it is refused, the drop event is never sent and the
        // drop counts as rejected.
        auto drop = [field](const QMimeData &mime) {
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(field, &enter);
            if (!enter.isAccepted())
                return false;
            QDropEvent event(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(field, &event);
            return event.isAccepted();
        };
        QMimeData persons;
        // A person drag for person 3 fills the field with that person's name and sets the start
        // person.
        setPersonDragData(persons, TPersonDragData{TPersonDragData::TOrigin::View, 3, {}});
        QVERIFY(drop(persons));
        QCOMPARE(window.startPerson(), 3);
        QVERIFY(field->text().contains(u"Łukasz"_s));
        QMimeData text;
        text.setText(u"5"_s);
        // Plain text is refused, even when it looks like a person number, and the start person
        // stays 3 in the window and in its options.
        QVERIFY(!drop(text));
        QCOMPARE(window.startPerson(), 3);
        QCOMPARE(window.options().startPerson, 3);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_kl;
    QList<QUrl> m_opened;
};

QTEST_MAIN(TestHtmlWindows)
#include "test_html_windows.moc"
