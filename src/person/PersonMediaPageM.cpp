/*
 * Builds the "Multimedia" page and keeps it in step with the person's media list, which it reaches
 * through m_person; grid row i always shows media().at(i). load() and detach() set the person and
 * call fillGrid, which rebuilds the rows and selects row 0. selectRow copies the record into the
 * edit fields and shows either the picture preview or the player. Edits come back through
 * MediaChange, which writes the record, sets Modified and emits changed(); moves swap contents
 * between two records. m_loading is raised around every change the page makes to the grid or
 * fields, so the signals these changes cause are not taken as user edits.
 */
#include "person/PersonMediaPageM.h"

#include "controls/DakoComp.h"
#include "person/BildViewM.h"
#include "person/PersonMedia.h"
#include "store/Person.h"
#include "base/UserInterface.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLibrary>
#include <QMediaPlayer>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kFrameSize = 240;    // maxSizeBevel, the box pictures are fitted into
constexpr int kEmptyFrame = 100;   // fotoBevel without a picture

// The default chooser that chooseFile uses when none is set. The filters are joined with ";;", the
// separator QFileDialog expects between entries, and the dialog returns an empty string on cancel.
QString openFileDialog(QWidget *parent, const QString &caption, const QString &directory, const QStringList &filters)
{
    return QFileDialog::getOpenFileName(parent, caption, directory, filters.join(u";;"_s));
}

// Every page button is made with autoDefault off, so none becomes the default button when the page
// sits inside a dialog.
QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// The file names of the multimedia backend plugins Qt can find.
QStringList mediaBackendPlugins()
{
    // Looks in the "multimedia" subdirectory of each Qt library path. A file counts when QLibrary
    // judges its name to be a library's; nothing is loaded to check it.
    QStringList plugins;
    for (const QString &path : QCoreApplication::libraryPaths()) {
        const QDir dir(path + u"/multimedia"_s);
        for (const QString &name : dir.entryList(QDir::Files))
            if (QLibrary::isLibrary(name))
                plugins << name;
    }
    return plugins;
}

} // namespace

bool mediaBackendAvailable()
{
    // Without QT_MEDIA_BACKEND any plugin will do. When it is set, one plugin name must contain
    // its value, case ignored: "ffmpeg" matches "libffmpegmediaplugin.so".
    const QStringList plugins = mediaBackendPlugins();
    const QString wanted = qEnvironmentVariable("QT_MEDIA_BACKEND");
    if (wanted.isEmpty())
        return !plugins.isEmpty();
    // Plugins are named after their backend ("libffmpegmediaplugin.so").
    return std::any_of(plugins.begin(), plugins.end(),
                       [&](const QString &name) { return name.contains(wanted, Qt::CaseInsensitive); });
}

void chooseMediaBackend()
{
    // A backend already chosen in the environment is left as it is.
    if (qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        return;
    const QStringList plugins = mediaBackendPlugins();
    // qputenv changes only this process's environment, so the choice applies to the players made
    // afterwards.
    if (std::any_of(plugins.begin(), plugins.end(), [](const QString &name) { return name.contains(u"ffmpeg"_s); }))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

TPersonMediaPage::TPersonMediaPage(QWidget *parent) : QWidget(parent)
{
    // Columns: title, type derived from the extension, and stored file name. fillGrid sets the
    // rows.
    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(u"MediaGrid"_s);
    m_grid->setHorizontalHeaderLabels({u"Titel"_s, u"Typ"_s, u"Dateiname"_s});
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid only displays records; all edits go through MediaTitle and MediaFilename.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);

    m_title = new TREdit(this);
    m_title->setObjectName(u"MediaTitle"_s);
    m_filename = new TREdit(this);
    m_filename->setObjectName(u"MediaFilename"_s);
    m_search = button(u"Suchen..."_s, u"mediaSuchenBtn"_s, this);
    m_up = button(u"▲"_s, u"mediaAufBtn"_s, this);
    m_up->setToolTip(u"Nach oben"_s);
    m_down = button(u"▼"_s, u"mediaAbBtn"_s, this);
    m_down->setToolTip(u"Nach unten"_s);

    m_maxSizeBevel = new QFrame(this);
    m_maxSizeBevel->setObjectName(u"maxSizeBevel"_s);
    m_maxSizeBevel->setFixedSize(kFrameSize, kFrameSize);
    // fotoBevel is a child of maxSizeBevel, not part of a layout. It sits at the top-left corner
    // and showPicture and showEmptyFrame size it by hand.
    m_fotoBevel = new QFrame(m_maxSizeBevel);
    m_fotoBevel->setObjectName(u"fotoBevel"_s);
    m_fotoBevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_foto = new TRImage(m_fotoBevel);
    m_foto->setObjectName(u"Foto"_s);
    // The picture sits one pixel inside its frame, which is why the frame is always made 2 pixels
    // larger than the picture.
    m_foto->move(1, 1);
    m_foto->setMaxWidth(kFrameSize - 2);
    m_foto->setMaxHeight(kFrameSize - 2);
    // The page filters the picture's events so a double click opens the picture window (see
    // eventFilter).
    m_foto->installEventFilter(this);
    m_foto->setToolTip(u"Doppelklick zeigt das Bild in Originalgrösse"_s);

    m_playerPanel = new QWidget(this);
    m_playerPanel->setObjectName(u"MediaPlayer"_s);
    m_play = button(u"Abspielen"_s, u"playBtn"_s, m_playerPanel);
    m_pause = button(u"Pause"_s, u"pauseBtn"_s, m_playerPanel);
    m_stop = button(u"Stopp"_s, u"stopBtn"_s, m_playerPanel);
    auto *playerRow = new QHBoxLayout(m_playerPanel);
    playerRow->setContentsMargins(0, 0, 0, 0);
    playerRow->addWidget(m_play);
    playerRow->addWidget(m_pause);
    playerRow->addWidget(m_stop);
    // Stays hidden until playFile opens a sound or video.
    m_playerPanel->hide();

    auto *order = new QVBoxLayout;
    order->addWidget(m_up);
    order->addWidget(m_down);
    order->addStretch();

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(u"Titel"_s, this), 0, 0);
    fields->addWidget(m_title, 0, 1, 1, 2);
    fields->addWidget(new QLabel(u"Datei"_s, this), 1, 0);
    fields->addWidget(m_filename, 1, 1);
    fields->addWidget(m_search, 1, 2);

    auto *left = new QGridLayout;
    left->addWidget(m_grid, 0, 0);
    left->addLayout(order, 0, 1);
    left->addLayout(fields, 1, 0, 1, 2);

    auto *right = new QVBoxLayout;
    right->addWidget(m_maxSizeBevel);
    right->addWidget(m_playerPanel);
    right->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);

    // The lambda takes only the new row. It is ignored while m_loading is set, so selectRow's own
    // setCurrentCell does not call selectRow again, and -1 (no current cell) is skipped.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!m_loading && row >= 0)
            selectRow(row);
    });
    // Each keystroke in either field writes both title and file name into the selected record.
    connect(m_title, &QLineEdit::textChanged, this, &TPersonMediaPage::MediaChange);
    connect(m_filename, &QLineEdit::textChanged, this, &TPersonMediaPage::MediaChange);
    connect(m_search, &QPushButton::clicked, this, &TPersonMediaPage::chooseFile);
    connect(m_up, &QPushButton::clicked, this, &TPersonMediaPage::moveUp);
    connect(m_down, &QPushButton::clicked, this, &TPersonMediaPage::moveDown);

    // The page starts empty: no person, controls disabled, empty frame.
    detach();
}

TPersonMediaPage::~TPersonMediaPage()
{
    // Stops playback and clears the source while the player and video widget still exist; as
    // children of the page they are destroyed afterwards.
    stopPlayer();
}

void TPersonMediaPage::setFileChooser(TFileChooser chooser)
{
    // chooseFile tests m_chooser for emptiness, so an empty function brings the file dialog back.
    m_chooser = std::move(chooser);
}

TMedia *TPersonMediaPage::mediaAt(int row) const
{
    // Returns null when there is no person or the row is out of range, which includes the -1 of an
    // empty grid.
    if (!m_person || row < 0 || row >= m_person->media().count())
        return nullptr;
    return m_person->media().at(row);
}

int TPersonMediaPage::currentRow() const
{
    // The grid's current row is -1 when the grid has none; this row and any other that names no
    // record give -1.
    return mediaAt(m_grid->currentRow()) ? m_grid->currentRow() : -1;
}

void TPersonMediaPage::load(TPersonDetail &person, bool readOnly, const QString &mediaDirectory)
{
    // The person and media directory are set before fillGrid because selectRow resolves file names
    // against m_mediaDirectory.
    m_person = &person;
    m_readOnly = readOnly;
    m_mediaDirectory = mediaDirectory;
    fillGrid();
}

void TPersonMediaPage::detach()
{
    m_person = nullptr;
    fillGrid();
}

void TPersonMediaPage::fillGrid()
{
    // Playback ends before the rows it belongs to are replaced.
    stopPlayer();
    // setRowCount and setItem can change the current cell; the flag keeps these changes away from
    // selectRow.
    m_loading = true;
    const int count = m_person ? m_person->media().count() : 0;
    m_grid->clearContents();
    m_grid->setRowCount(count);
    for (int row = 0; row < count; ++row)
        setGridRow(row, *m_person->media().at(row));
    // With no rows the header is hidden as well.
    m_grid->horizontalHeader()->setVisible(count > 0);
    setColumnWidths();
    m_loading = false;

    if (count == 0) {
        // The fields are cleared under the flag so MediaChange ignores the clearing. The up and
        // down buttons are hidden because there is nothing to move.
        m_loading = true;
        m_title->clear();
        m_filename->clear();
        m_loading = false;
        enableControls(false);
        m_up->hide();
        m_down->hide();
        showEmptyFrame();
        return;
    }
    enableControls(true);
    // selectRow shows the first connection and sets the visibility of the up and down buttons.
    selectRow(0);
}

void TPersonMediaPage::enableControls(bool on)
{
    // The grid and fields are enabled only when there are rows. Search also needs write access. In
    // read-only mode the fields stay enabled but read-only, so their text can still be selected.
    m_grid->setEnabled(on);
    m_title->setEnabled(on);
    m_filename->setEnabled(on);
    m_search->setEnabled(on && !m_readOnly);
    m_title->setReadOnly(m_readOnly);
    m_filename->setReadOnly(m_readOnly);
}

void TPersonMediaPage::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // Takes currentRow into account, so a page without rows stays disabled when write access
    // changes.
    enableControls(currentRow() >= 0);
}

void TPersonMediaPage::setGridRow(int row, const TMedia &media)
{
    // Existing items are reused and only missing ones are created. The type is recomputed from the
    // extension each time, for example "a.jpg" gives "Bild".
    const QString texts[] = {media.Title, mediaType(media.File), media.File};
    for (int column = 0; column < 3; ++column) {
        if (QTableWidgetItem *item = m_grid->item(row, column))
            item->setText(texts[column]);
        else
            m_grid->setItem(row, column, new QTableWidgetItem(texts[column]));
    }
}

void TPersonMediaPage::setColumnWidths()
{
    const QFontMetrics metrics = m_grid->fontMetrics();
    // The type column is as wide as "Media" plus 8 pixels of padding; the file column as wide as
    // 28 'x'.
    const int media = metrics.horizontalAdvance(u"Media"_s) + 8;
    m_grid->setColumnWidth(1, media);
    m_grid->setColumnWidth(2, metrics.horizontalAdvance(QString(28, u'x')) + 8);
    // The title takes the grid's width but for the type; the file name
    // column lies beyond it (it is also shown in MediaFilename).
    m_grid->setColumnWidth(0, std::max(media, m_grid->viewport()->width() - media));
}

void TPersonMediaPage::selectRow(int row)
{
    TMedia *media = mediaAt(row);
    // Rows without a record are ignored, so -1 does nothing.
    if (!media)
        return;
    // Without the flag, the setText calls below would reach MediaChange and mark an unchanged
    // record Modified.
    m_loading = true;
    if (m_grid->currentRow() != row)
        m_grid->setCurrentCell(row, 0);
    // Up is shown from row 1 on, down up to the second-to-last row. With 3 rows, row 0 shows only
    // down and row 2 only up.
    m_up->setVisible(row >= 1);
    m_down->setVisible(row < m_person->media().count() - 1);
    // Any sound or video that is playing stops before the next row is shown.
    stopPlayer();
    m_title->setText(media->Title);
    m_filename->setText(media->File);
    const QString type = mediaType(media->File);
    // A relative stored name is joined to the media directory; an absolute one is used as it is.
    const QString file = absoluteMediaName(media->File, m_mediaDirectory);
    if (type == u"Bild")
        showPicture(file);
    else if (type == u"Ton" || type == u"Video")
        playFile(file, type == u"Video");
    else
        showEmptyFrame();
    m_loading = false;
}

void TPersonMediaPage::showPicture(const QString &file)
{
    // The picture may fill the current outer frame less 2 pixels for fotoBevel's border.
    m_foto->setMaxWidth(m_maxSizeBevel->width() - 2);
    m_foto->setMaxHeight(m_maxSizeBevel->height() - 2);
    QString error;
    if (!m_foto->setFilename(file, &error)) {
        // Not fatal: the picture is dropped and the user told on the status line.
        userInterface().showStatus(error);
        showEmptyFrame();
        return;
    }
    // The frame is sized to the picture plus one pixel on each side, matching the picture's place
    // at (1, 1).
    m_foto->resize(m_foto->sizeHint());
    m_fotoBevel->resize(m_foto->size() + QSize(2, 2));
    m_fotoBevel->show();
    m_foto->show();
}

void TPersonMediaPage::showEmptyFrame()
{
    // The frame stays visible as a kEmptyFrame-square box with no picture.
    m_foto->hide();
    m_fotoBevel->resize(kEmptyFrame, kEmptyFrame);
    m_fotoBevel->show();
}

bool TPersonMediaPage::ensurePlayer()
{
    if (m_player)
        return true;
    // Checked before any QMediaPlayer exists. Without a backend no player is made, and playFile
    // reports this on the status line.
    if (!mediaBackendAvailable())
        return false;
    m_player = new QMediaPlayer(this);
    m_audio = new QAudioOutput(this);
    m_player->setAudioOutput(m_audio);
    // The video widget is a child of maxSizeBevel, so it covers the preview area; it is hidden
    // until a video row is shown.
    m_video = new QVideoWidget(m_maxSizeBevel);
    m_video->setObjectName(u"MediaVideo"_s);
    m_video->hide();
    m_player->setVideoOutput(m_video);
    // Player errors go to the status line; an empty message is skipped.
    connect(m_player, &QMediaPlayer::errorOccurred, this, [](QMediaPlayer::Error, const QString &text) {
        if (!text.isEmpty())
            userInterface().showStatus(text);
    });
    // Changes of playback state and of media status both refresh the buttons.
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &TPersonMediaPage::MediaPlayerNotify);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &TPersonMediaPage::MediaPlayerNotify);
    // The buttons are connected only here, and this code runs once because the player, once made,
    // is kept.
    connect(m_play, &QPushButton::clicked, m_player, &QMediaPlayer::play);
    connect(m_pause, &QPushButton::clicked, m_player, &QMediaPlayer::pause);
    connect(m_stop, &QPushButton::clicked, m_player, &QMediaPlayer::stop);
    return true;
}

void TPersonMediaPage::playFile(const QString &file, bool video)
{
    // The picture frame is hidden whether or not a player can be made; without one, showEmptyFrame
    // brings the empty box back.
    m_foto->hide();
    m_fotoBevel->hide();
    if (!ensurePlayer()) {
        userInterface().showStatus(u"Ton und Video können nicht abgespielt werden: kein Multimedia-Modul."_s);
        showEmptyFrame();
        return;
    }
    if (video) {
        // A video fills the whole outer frame; a sound shows only the button panel.
        m_video->setGeometry(m_maxSizeBevel->rect());
        m_video->show();
    }
    // Opening only: the user starts playing with "Abspielen". A missing
    // multimedia backend or file ends in errorOccurred, never in a wait.
    m_player->setSource(QUrl::fromLocalFile(file));
    m_playerPanel->show();
    // Enables the buttons at once, without waiting for a player signal.
    MediaPlayerNotify();
}

void TPersonMediaPage::MediaPlayerNotify()
{
    // "open" means a player with a source. stopPlayer clears the source, so after it the buttons
    // count as closed.
    const bool open = m_player && !m_player->source().isEmpty();
    for (QPushButton *b : {m_play, m_pause, m_stop})
        b->setEnabled(open);
}

void TPersonMediaPage::stopPlayer()
{
    if (!m_player)
        return;
    m_player->stop();
    // With the source cleared, MediaPlayerNotify sees no open file.
    m_player->setSource(QUrl());
    m_video->hide();
    m_playerPanel->hide();
}

void TPersonMediaPage::MediaChange()
{
    // Nothing is recorded while the page fills its fields or while it is read-only.
    if (m_loading || m_readOnly)
        return;
    const int row = currentRow();
    TMedia *media = mediaAt(row);
    if (!media)
        return;
    // The typed text is converted to its stored form: with media directory "/daten/media",
    // "/daten/media/a.jpg" becomes "a.jpg", and a file outside it is kept unchanged.
    const QString stored = storedMediaName(m_filename->text(), m_mediaDirectory);
    // A name of kMediaNameLimit (60) characters or more is refused. Title and file name are
    // written together, so the title typed alongside is not taken either.
    if (!fitsMediaName(stored)) {
        userInterface().informationBox(mediaNameTooLongMessage(stored, m_mediaDirectory));
        // Clearing the field is no edit: the connection keeps the last
        // name it accepted instead of losing its file.
        m_loading = true;
        m_filename->clear();
        m_loading = false;
        return;
    }
    media->Title = m_title->text();
    media->File = stored;
    media->Modified = true;
    // The grid row is updated to show the new type as well.
    setGridRow(row, *media);
    emit changed();
}

void TPersonMediaPage::chooseFile()
{
    const int row = currentRow();
    if (m_readOnly || row < 0)
        return;
    // The conditional yields a temporary copy in either case, and the const reference keeps it
    // alive for the call.
    const TFileChooser &chooser = m_chooser ? m_chooser : TFileChooser(openFileDialog);
    const QString file = chooser(this, mediaDialogTitle(m_person->identText()), m_mediaDirectory,
                                 mediaDialogFilters());
    // On cancel the field and the record stay as they were.
    if (file.isEmpty())
        return;
    const QString stored = storedMediaName(file, m_mediaDirectory);
    // m_loading is false here, so setText runs MediaChange.
    m_filename->setText(stored);   // MediaChange takes it into the record, or refuses it
    // Reselecting reloads the preview or player for the new file. A refused name is not
    // reselected, because the field was cleared and the record kept its old name.
    if (fitsMediaName(stored))
        selectRow(row);
}

void TPersonMediaPage::exchangeRows(int a, int b)
{
    // A neighbour that does not exist is ignored: moving row 0 up asks for row -1, and mediaAt
    // returns null for it.
    if (m_loading || m_readOnly || !mediaAt(a) || !mediaAt(b))
        return;
    // Only the contents change places. Each record keeps its position in the list, so both rows
    // are redrawn.
    exchangeMediaContent(*mediaAt(a), *mediaAt(b));
    setGridRow(a, *mediaAt(a));
    setGridRow(b, *mediaAt(b));
    // The selection follows the moved connection to its new row.
    selectRow(b);
    emit changed();
}

void TPersonMediaPage::moveUp()
{
    const int row = currentRow();
    exchangeRows(row, row - 1);
}

void TPersonMediaPage::moveDown()
{
    const int row = currentRow();
    exchangeRows(row, row + 1);
}

void TPersonMediaPage::newMediaConnection()
{
    if (m_readOnly || !m_person)
        return;
    auto media = std::make_unique<TMedia>();
    // The new connection is tied to the person by the person's Id and is written before it joins
    // the list.
    media->Id = m_person->Id;
    media->insertMedia();
    m_person->media().Insert(std::move(media));
    // fillGrid selects row 0, so the new last row is then selected explicitly. No changed() is
    // emitted for the new connection.
    fillGrid();
    selectRow(m_person->media().count() - 1);
    m_title->setFocus();
}

void TPersonMediaPage::deleteSelectedMedia()
{
    const int row = currentRow();
    TMedia *media = mediaAt(row);
    if (m_readOnly || !media)
        return;
    // The default answer is No; anything but Yes keeps the connection.
    if (userInterface().ask(mediaDeleteQuestion(*media), btYes | btNo, TAnswer::No) != TAnswer::Yes)
        return;
    // Playback stops before the record is deleted and removed from the list. fillGrid then shows
    // row 0, or the empty page.
    stopPlayer();
    media->deleteMedia();
    m_person->media().takeAt(row);
    fillGrid();
}

TBildView *TPersonMediaPage::openPictureWindow()
{
    const TMedia *media = mediaAt(currentRow());
    // The window opens only for a picture row whose preview holds a picture; otherwise nothing
    // opens and nullptr is returned.
    if (!media || mediaType(media->File) != u"Bild" || m_foto->picture().isNull())
        return nullptr;
    return TBildView::open(m_foto->picture(), TBildView::caption(media->Title, m_person->identText()));
}

void TPersonMediaPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Column 0 depends on the viewport width, so it is recomputed on every resize.
    setColumnWidths();   // column 0 follows the grid's width
}

bool TPersonMediaPage::eventFilter(QObject *watched, QEvent *event)
{
    // A double click on the preview is consumed here; every other event takes the normal path.
    if (watched == m_foto && event->type() == QEvent::MouseButtonDblClick) {
        openPictureWindow();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
