#pragma once
#include <QImage>
#include <QString>
#include <QWidget>

class QLabel;

// The picture window of a media connection: shows one picture at its own
// size, the client area sized to the picture. It lives in a child window of
// the main window's area when the view manager has an area (activating it
// counts there as leaving the person views, like any window that is not a
// view), else it is a window of its own. It frees itself when closed.
class TBildView : public QWidget
{
    Q_OBJECT
public:
    TBildView(const QImage &picture, const QString &caption, QWidget *parent = nullptr);

    // "Foto: " + title + " {" + identText + "}"
    static QString caption(const QString &title, const QString &identText);
    // Creates and shows the window; returns it (it frees itself on closing).
    static TBildView *open(const QImage &picture, const QString &caption);

    QImage picture() const { return m_picture; }

private:
    QImage m_picture;
    QLabel *m_label;
};
