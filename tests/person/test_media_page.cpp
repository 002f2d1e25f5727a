/*
 * Tests TPersonMediaPage over a temporary media directory holding two 300 x 150 BMP pictures, one
 * of them in a subdirectory. A TScriptedUserInterface records messages and supplies answers, and a
 * TRecordingStore supplies the person's media. Each test queues records with addMedia, then
 * loadPage creates person 7 and loads the page, which makes the person fetch them. Title, file and
 * order changes stay in memory as Modified records until saveModifiedMedia. Only a new connection
 * and a deletion reach the store at once.
 */
#include "common/ScriptedUserInterface.h"
#include "controls/DakoComp.h"
#include "person/BildViewM.h"
#include "person/PersonMedia.h"
#include "person/PersonMediaPageM.h"
#include "shell/ViewManagerM.h"
#include "RecordingStore.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMediaPlayer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A minimal PCM WAV file of a few silent samples.
void writeWav(const QString &path)
{
    // 800 zero bytes make 400 silent 16-bit mono samples, which is 50 ms at 8000 Hz.
    QByteArray data(800, '\0');
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size counts everything after this field: 4 bytes for "WAVE", 24 for the fmt chunk
    // and 8 for the data header, which is 36, plus the samples.
    out << quint32(36 + data.size());
    out.writeRawData("WAVEfmt ", 8);
    // fmt chunk: size 16, PCM format 1, 1 channel, 8000 Hz, byte rate 16000 (8000 × 2 bytes),
    // block align 2, 16 bits per sample.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(data.size());
    out.writeRawData(data.constData(), int(data.size()));
    QFile file(path);
    // If the file cannot be opened, nothing is written and nothing is reported.
    if (file.open(QIODevice::WriteOnly))
        file.write(wav);
}

// Returns an empty string for a cell without an item, so comparisons fail with a value instead of
// dereferencing null.
QString gridText(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

// The media page of Hans Huber (Id 7) over a media directory holding one
// picture, "opa.bmp" (300 x 150).
class TestMediaPage : public QObject
{
    Q_OBJECT
private:
    // Held by pointer so that each test gets a fresh directory in init and the directory is
    // removed in cleanup.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TScriptedUserInterface> m_ui;
    std::unique_ptr<TRecordingStore> m_store;
    std::unique_ptr<TPersonDetail> m_person;
    std::unique_ptr<TPersonMediaPage> m_page;
    QString m_mediaDir;

    QString mediaFile(const QString &name) const { return QDir(m_mediaDir).filePath(name); }
    // A new person is created on every call, and the page load is what fetches the media queued in
    // the store.
    void loadPage(bool readOnly = false)
    {
        m_person = std::make_unique<TPersonDetail>();
        m_person->Id = 7;
        m_person->Vorname = u"Hans"_s;
        m_person->Nachname = u"Huber"_s;
        m_page->load(*m_person, readOnly, m_mediaDir);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // The trailing slash lets "sub" and the file names be appended directly. "%m" in the data
        // rows then expands to a path below the directory.
        m_mediaDir = m_dir->filePath(u"media/"_s);
        QVERIFY(QDir().mkpath(m_mediaDir + u"sub"_s));
        QImage picture(300, 150, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(mediaFile(u"opa.bmp"_s), "BMP"));
        QVERIFY(picture.save(mediaFile(u"sub/oma.bmp"_s), "BMP"));
        m_ui = std::make_unique<TScriptedUserInterface>();
        m_store = std::make_unique<TRecordingStore>();
        m_page = std::make_unique<TPersonMediaPage>();
        m_page->resize(700, 400);
    }
    // The page goes first while the UI and store are still installed. The directory goes last.
    void cleanup()
    {
        m_page.reset();
        m_person.reset();
        m_store.reset();
        m_ui.reset();
        m_dir.reset();
    }

    void chosenFileIsStoredRelativeBelowTheMediaDirectory_data()
    {
        QTest::addColumn<QString>("chosen");     // "%m" stands for the media directory
        QTest::addColumn<QString>("stored");     // empty: refused
        QTest::newRow("below") << u"%msub/oma.bmp"_s << u"sub/oma.bmp"_s;
        QTest::newRow("outside, short") << u"/tmp/x.bmp"_s << u"/tmp/x.bmp"_s;
        // "/tmp/" (5) + 51 letters + ".bmp" (4) gives 60 characters, and this row expects the
        // choice to be refused. A path below the media directory is stored relative to it. A short
        // path outside it is stored as it stands.
        QTest::newRow("outside, 60 characters") << u"/tmp/"_s + QString(51, u'a') + u".bmp"_s << QString();
    }
    void chosenFileIsStoredRelativeBelowTheMediaDirectory()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, stored);
        chosen.replace(u"%m"_s, m_mediaDir);
        m_store->addMedia(1, u"Opa"_s, u"opa.bmp"_s);
        loadPage();
        QSignalSpy changed(m_page.get(), &TPersonMediaPage::changed);
        QString caption, directory;
        QStringList filters;
        // The fake chooser records what the page asks for and answers with the row's path, so no
        // dialog opens.
        m_page->setFileChooser([&](QWidget *, const QString &c, const QString &d, const QStringList &f) {
            caption = c;
            directory = d;
            filters = f;
            return chosen;
        });
        m_page->chooseFile();
        QCOMPARE(caption, u"Bild für \""_s + m_person->identText() + u"\"auswählen"_s);
        QCOMPARE(directory, m_mediaDir);
        QCOMPARE(filters, mediaDialogFilters());

        TMedia *media = m_person->media().at(0);
        // A refused choice informs the user, empties the file field and leaves the record
        // untouched. An accepted one updates the field, the record and the grid. The type column
        // reads "Bild" for the .bmp.
        if (stored.isEmpty()) {
            QCOMPARE(m_ui->informations.size(), 1);
            QVERIFY(m_ui->informations[0].contains(u"ist zu lang und kann nicht gespeichert werden."_s));
            QVERIFY(m_page->filenameEdit()->text().isEmpty());
            QCOMPARE(media->File, u"opa.bmp"_s);   // keeps its file
            QVERIFY(!media->Modified);
            QCOMPARE(changed.count(), 0);
        } else {
            QVERIFY(m_ui->informations.isEmpty());
            QCOMPARE(m_page->filenameEdit()->text(), stored);
            QCOMPARE(media->File, stored);
            QVERIFY(media->Modified);
            QCOMPARE(gridText(m_page->grid(), 0, 2), stored);
            QCOMPARE(gridText(m_page->grid(), 0, 1), u"Bild"_s);
            QVERIFY(changed.count() >= 1);
        }
        QVERIFY(m_store->writes.isEmpty());   // written by the window's save
    }

    void missingPictureShowsStatusMessageAndNoErrorBox()
    {
        m_store->addMedia(1, u"Fehlt"_s, u"fehlt.bmp"_s);
        m_store->addMedia(2, u"Opa"_s, u"opa.bmp"_s);
        loadPage();
        // The missing file yields exactly one status line and no error or warning box. The preview
        // is hidden while its frame stays visible, and no picture window opens.
        QCOMPARE(m_ui->status, QStringList{u"Bilddatei "_s + mediaFile(u"fehlt.bmp"_s) + u" existiert nicht."_s});
        QVERIFY(m_ui->errors.isEmpty());
        QVERIFY(m_ui->warnings.isEmpty());
        QVERIFY(m_page->foto()->isHidden());
        QVERIFY(!m_page->fotoFrame()->isHidden());
        QCOMPARE(m_page->openPictureWindow(), nullptr);

        // The present picture is fitted into the frame, its frame 2 pixels larger.
        m_page->selectRow(1);
        QVERIFY(!m_page->foto()->isHidden());
        const QSize shown = m_page->foto()->size();
        // The preview is fitted to the width of maxSizeFrame minus 2. The 300 × 150 picture keeps
        // its 2:1 ratio, so the height is half the width.
        QCOMPARE(shown.width(), m_page->maxSizeFrame()->width() - 2);
        QCOMPARE(shown.height(), shown.width() / 2);
        QCOMPARE(m_page->fotoFrame()->size(), shown + QSize(2, 2));
        // Showing a picture that exists adds no further status message.
        QCOMPARE(m_ui->status.size(), 1);
    }

    void movingRowThreeUpExchangesRecordsTwoAndThree()
    {
        for (int i = 1; i <= 4; ++i)
            m_store->addMedia(i, u"T%1"_s.arg(i), u"f%1.wav"_s.arg(i));
        // Record index 1 becomes a picture, so the type column can be followed through the move.
        m_store->nextMedia->at(1)->File = u"f2.bmp"_s;   // types travel with the files
        loadPage();
        QSignalSpy changed(m_page.get(), &TPersonMediaPage::changed);
        QVERIFY(m_page->upButton()->isHidden());
        QVERIFY(!m_page->downButton()->isHidden());

        m_page->selectRow(2);
        m_page->moveUp();
        const TMediae &media = m_person->media();
        // Moving exchanges titles and files, while AutoInc stays with the position. Index 1 keeps
        // AutoInc 2 but now holds T3 and f3.wav, and only these two records are Modified.
        QCOMPARE(media.at(1)->AutoInc, 2);
        QCOMPARE(media.at(1)->Title, u"T3"_s);
        QCOMPARE(media.at(1)->File, u"f3.wav"_s);
        QCOMPARE(media.at(2)->AutoInc, 3);
        QCOMPARE(media.at(2)->Title, u"T2"_s);
        QCOMPARE(media.at(2)->File, u"f2.bmp"_s);
        QVERIFY(media.at(1)->Modified && media.at(2)->Modified);
        QVERIFY(!media.at(0)->Modified && !media.at(3)->Modified);
        QCOMPARE(gridText(m_page->grid(), 1, 0), u"T3"_s);
        // The type column follows the file: "Ton" for .wav, "Bild" for .bmp.
        QCOMPARE(gridText(m_page->grid(), 1, 1), u"Ton"_s);
        QCOMPARE(gridText(m_page->grid(), 2, 1), u"Bild"_s);
        QCOMPARE(gridText(m_page->grid(), 2, 2), u"f2.bmp"_s);
        QCOMPARE(m_page->currentRow(), 1);   // the selection follows the moved row
        QCOMPARE(m_page->titleEdit()->text(), u"T3"_s);
        QCOMPARE(changed.count(), 1);
        QVERIFY(m_store->writes.isEmpty());

        m_page->selectRow(3);
        QVERIFY(m_page->downButton()->isHidden());
        // The down button is hidden on the last row, and calling moveDown there changes nothing
        // and emits no signal.
        m_page->moveDown();   // nothing below the last row
        QCOMPARE(media.at(3)->Title, u"T4"_s);
        QCOMPARE(changed.count(), 1);

        // The window's save writes the two exchanged records.
        QCOMPARE(saveModifiedMedia(m_person->media()), 2);
        QCOMPARE(m_store->writes, (QStringList{u"updateMedia 2 0 T3|f3.wav"_s, u"updateMedia 3 0 T2|f2.bmp"_s}));
    }

    // In read-only mode, moving, typing, adding and deleting change nothing. No confirmation
    // question is asked.
    void readOnlyPageRecordsNothing()
    {
        m_store->addMedia(1, u"A"_s, u"a.bmp"_s);
        m_store->addMedia(2, u"B"_s, u"b.bmp"_s);
        loadPage(true);
        QSignalSpy changed(m_page.get(), &TPersonMediaPage::changed);
        QVERIFY(!m_page->searchButton()->isEnabled());
        QVERIFY(m_page->titleEdit()->isReadOnly());
        m_page->selectRow(1);
        m_page->moveUp();
        m_page->titleEdit()->setText(u"neu"_s);
        m_page->newMediaConnection();
        m_page->deleteSelectedMedia();
        QCOMPARE(m_person->media().at(0)->Title, u"A"_s);
        QCOMPARE(m_person->media().count(), 2);
        QCOMPARE(changed.count(), 0);
        QVERIFY(m_store->writes.isEmpty());
        QVERIFY(m_ui->questions.isEmpty());
    }

    // With no media, the grid, the edits and the search button are disabled, the header is hidden
    // and there is no current row.
    void withoutMediaThePageIsEmptyAndDisabled()
    {
        loadPage();
        QCOMPARE(m_page->grid()->rowCount(), 0);
        QVERIFY(!m_page->grid()->isEnabled());
        QVERIFY(!m_page->grid()->horizontalHeader()->isVisible());
        QVERIFY(!m_page->titleEdit()->isEnabled());
        QVERIFY(!m_page->filenameEdit()->isEnabled());
        QVERIFY(!m_page->searchButton()->isEnabled());
        QVERIFY(m_page->foto()->isHidden());
        QCOMPARE(m_page->currentRow(), -1);
    }

    void newConnectionIsWrittenAtOnceAndDeleteAsks()
    {
        m_store->addMedia(1, u"Opa"_s, u"opa.bmp"_s);
        loadPage();
        m_page->newMediaConnection();
        // The new connection is inserted right away with AutoInc 100, person 7 and an empty title
        // and file. It becomes the selected row.
        QCOMPARE(m_store->writes, QStringList{u"insertMedia 100 7 |"_s});
        QCOMPARE(m_person->media().count(), 2);
        QCOMPARE(m_page->grid()->rowCount(), 2);
        QCOMPARE(m_page->currentRow(), 1);
        QVERIFY(m_page->titleEdit()->text().isEmpty());

        m_page->selectRow(0);
        // Answers are used in order: the first deletion is declined, and the second is confirmed.
        m_ui->answers = {TAnswer::No, TAnswer::Yes};
        m_page->deleteSelectedMedia();
        QCOMPARE(m_person->media().count(), 2);
        m_page->deleteSelectedMedia();
        QCOMPARE(m_ui->questions.value(0),
                 u"Soll die Verbindung zur Datei \"opa.bmp (Opa)\" wirklich gelöscht werden?"_s);
        // Index 1, because index 0 holds the earlier insert. Only the new connection, AutoInc 100,
        // remains.
        QCOMPARE(m_store->writes.value(1), u"deleteMedia 1 0 Opa|opa.bmp"_s);
        QCOMPARE(m_person->media().count(), 1);
        QCOMPARE(m_person->media().at(0)->AutoInc, 100);
        QCOMPARE(m_page->grid()->rowCount(), 1);
    }

    // Without a multimedia backend (or without sound) opening a file must
    // neither crash nor wait.
    void soundAndVideoRowsOpenThePlayer()
    {
        writeWav(mediaFile(u"ton.wav"_s));
        m_store->addMedia(1, u"Ton"_s, u"ton.wav"_s);
        m_store->addMedia(2, u"Film"_s, u"film.avi"_s);   // missing file
        m_store->addMedia(3, u"Opa"_s, u"opa.bmp"_s);
        loadPage();
        // The first row is selected after loading and is the sound file, so the player opens with
        // that file as its source.
        QVERIFY(m_page->player());
        QVERIFY(!m_page->playerPanel()->isHidden());
        QVERIFY(m_page->foto()->isHidden());
        QCOMPARE(m_page->player()->source(), QUrl::fromLocalFile(mediaFile(u"ton.wav"_s)));

        m_page->selectRow(1);
        QVERIFY(!m_page->playerPanel()->isHidden());
        // A video row, even with its file missing, keeps the player panel shown. The video widget
        // fills maxSizeFrame.
        QCOMPARE(m_page->findChild<QWidget *>(u"MediaVideo"_s)->geometry(), m_page->maxSizeFrame()->rect());
        QTest::qWait(50);   // let the backend report what it reports
        QVERIFY(m_ui->errors.isEmpty());

        m_page->selectRow(2);
        // Moving to a picture hides the player, clears its source and shows the preview.
        QVERIFY(m_page->playerPanel()->isHidden());
        QVERIFY(m_page->player()->source().isEmpty());
        QVERIFY(!m_page->foto()->isHidden());
    }

    // A backend that cannot be loaded would abort the program in Qt's
    // player; the page makes no player then and says so.
    void soundWithoutBackendMakesNoPlayer()
    {
        // The previous value is saved and restored right after loadPage, before any QCOMPARE,
        // because a failing comparison returns from the function and would otherwise leave the
        // variable set.
        const QByteArray before = qgetenv("QT_MEDIA_BACKEND");
        qputenv("QT_MEDIA_BACKEND", "keinsolches");
        QVERIFY(!mediaBackendAvailable());
        writeWav(mediaFile(u"ton.wav"_s));
        m_store->addMedia(1, u"Ton"_s, u"ton.wav"_s);
        loadPage();
        if (before.isEmpty())
            qunsetenv("QT_MEDIA_BACKEND");
        else
            qputenv("QT_MEDIA_BACKEND", before);
        QCOMPARE(m_page->player(), nullptr);
        QVERIFY(m_page->playerPanel()->isHidden());
        // The missing player is reported once as a status line, and the row itself still loads.
        QCOMPARE(m_ui->status.size(), 1);
        QVERIFY(m_ui->errors.isEmpty());
        QCOMPARE(m_page->titleEdit()->text(), u"Ton"_s);
    }

    void pictureWindowShowsThePictureAtItsOwnSize()
    {
        m_store->addMedia(1, u"Opa"_s, u"opa.bmp"_s);
        loadPage();
        // The expected window title is built from the media title and the person's identText.
        const QString caption = u"Foto: Opa {"_s + m_person->identText() + u'}';

        // A double click on the preview opens it.
        QTest::mouseDClick(m_page->foto(), Qt::LeftButton);
        QPointer<TBildView> alone;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *view = qobject_cast<TBildView *>(w))
                alone = view;
        QVERIFY(alone);
        QCOMPARE(alone->windowTitle(), caption);
        QCOMPARE(alone->size(), QSize(300, 150));
        QVERIFY(alone->isWindow());
        alone->close();
        // Running the deferred deletions lets any deleteLater take effect, and the null QPointer
        // shows that closing destroyed the window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alone);

        // With a main window's area the picture window is one of its children.
        QMdiArea area;
        TViewManager manager(&area);
        QPointer<TBildView> inArea = m_page->openPictureWindow();
        QVERIFY(inArea);
        auto *sub = qobject_cast<QMdiSubWindow *>(inArea->parentWidget());
        QVERIFY(sub);
        QVERIFY(area.subWindowList().contains(sub));
        QCOMPARE(inArea->size(), QSize(300, 150));
        sub->close();
    }
};

QTEST_MAIN(TestMediaPage)
#include "test_media_page.moc"
