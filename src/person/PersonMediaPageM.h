#pragma once
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAudioOutput;
class QFrame;
class QMediaPlayer;
class QPushButton;
class QTableWidget;
class QVideoWidget;
class TBildView;
class TMedia;
class TPersonDetail;
class TRImage;
class TREdit;

// The "Multimedia" page of the person window: the person's media
// connections in the grid MediaGrid ("Titel", "Typ", "Dateiname"; grid row i
// is media().at(i)), the title and file name of the selected one in
// MediaTitle and MediaFilename, "Suchen..." to choose the file, buttons that
// move the selected connection up and down, a picture preview (Foto, fitted
// into the frame maxSizeBevel, framed by fotoBevel), and a player for sound
// and video files.
//
// Contract with the window:
// - load() fills the page from the edited person and keeps a reference to
//   it until the next load() or detach(); the window calls detach() (or
//   load() again) before it frees or replaces the person. The media
//   collection is loaded on first use.
// - Edits of existing connections (title, file name, order) only change the
//   records and set their Modified flag; the page then emits changed() and
//   the window enables saving. The window's save writes them
//   (saveModifiedMedia in PersonMedia.h).
// - New and deleted connections (newMediaConnection, deleteSelectedMedia)
//   are written at once and the page reloads itself; they do not emit
//   changed().
// - Messages go through userInterface(): a picture that cannot be loaded is
//   a status-line message, never an error box; a file name that is too long
//   is refused with an information box.
// - Nothing is recorded while the page is filled (its own loading flag) or
//   while it is read-only.
// Whether Qt Multimedia can make a player here: a backend plugin is
// installed, and the one QT_MEDIA_BACKEND names when it names one. (Qt 6.4
// aborts the program when a player is made without a backend.)
bool mediaBackendAvailable();
// Selects the FFmpeg backend (QT_MEDIA_BACKEND=ffmpeg) when its plugin is
// installed and no backend was chosen; otherwise Qt's default stays. Call it
// once at start-up, before the first player is made.
void chooseMediaBackend();

class TPersonMediaPage : public QWidget
{
    Q_OBJECT
public:
    // Chooses a file to open: (parent, caption, start directory, filters in
    // Qt's form) -> absolute file name, empty when cancelled.
    using TFileChooser = std::function<QString(QWidget *, const QString &, const QString &, const QStringList &)>;

    explicit TPersonMediaPage(QWidget *parent = nullptr);
    ~TPersonMediaPage() override;

    // Loading the page: one grid row per connection; with none the fields
    // are cleared and the grid, the fields and the search button disabled;
    // otherwise row 0 is selected and shown.
    void load(TPersonDetail &person, bool readOnly, const QString &mediaDirectory);
    // Stops the player and forgets the person; the page is empty afterwards.
    void detach();
    void setReadOnly(bool readOnly);
    bool readOnly() const { return m_readOnly; }

    // The selected grid row (index into media()), -1 when none.
    int currentRow() const;
    // Shows row `row` (MediaGridClick): title, file name, picture or player.
    void selectRow(int row);

    // "&Neue Verbindung zu Media": a new empty connection of this person,
    // written at once, selected, with the focus in MediaTitle.
    void newMediaConnection();
    // Asks "Soll die Verbindung zur Datei …?" (Yes/No); on Yes deletes the
    // selected connection from the database and the person.
    void deleteSelectedMedia();
    void moveUp();     // mediaAufBtnClick
    void moveDown();   // mediaAbBtnClick
    // "Suchen...": asks the file chooser and puts the stored form of the
    // chosen file into MediaFilename.
    void chooseFile();
    // fotoDblClick: opens the picture window for a picture row; nullptr when
    // the row is no picture or the picture could not be loaded.
    TBildView *openPictureWindow();
    // Stops a playing sound or video and hides the player.
    void stopPlayer();

    // Replaces the file dialog (tests). An empty function restores it.
    void setFileChooser(TFileChooser chooser);

    QTableWidget *grid() const { return m_grid; }
    TREdit *titleEdit() const { return m_title; }
    TREdit *filenameEdit() const { return m_filename; }
    QPushButton *searchButton() const { return m_search; }
    QPushButton *upButton() const { return m_up; }
    QPushButton *downButton() const { return m_down; }
    TRImage *foto() const { return m_foto; }
    QFrame *fotoFrame() const { return m_fotoBevel; }
    QFrame *maxSizeFrame() const { return m_maxSizeBevel; }
    // The player and its video widget exist once a sound or video row was
    // shown; nullptr before, and always when no backend is available (the
    // row then says so on the status line).
    QMediaPlayer *player() const { return m_player; }
    QWidget *playerPanel() const { return m_playerPanel; }

signals:
    // The user changed a connection; its Modified flag is set.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TMedia *mediaAt(int row) const;
    void fillGrid();
    void setGridRow(int row, const TMedia &media);
    void setColumnWidths();
    void showPicture(const QString &file);
    void showEmptyFrame();
    void playFile(const QString &file, bool video);
    bool ensurePlayer();
    void MediaChange();
    void MediaPlayerNotify();
    void exchangeRows(int a, int b);
    void enableControls(bool on);

    TPersonDetail *m_person = nullptr;
    QString m_mediaDirectory;
    bool m_readOnly = false;
    bool m_loading = false;
    TFileChooser m_chooser;

    QTableWidget *m_grid;
    TREdit *m_title;
    TREdit *m_filename;
    QPushButton *m_search;
    QPushButton *m_up;
    QPushButton *m_down;
    QFrame *m_maxSizeBevel;
    QFrame *m_fotoBevel;
    TRImage *m_foto;
    QWidget *m_playerPanel;
    QPushButton *m_play;
    QPushButton *m_pause;
    QPushButton *m_stop;
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    QVideoWidget *m_video = nullptr;
};
