#pragma once
// "Bildobjekt für Ahnengrafik": the file of a new picture object or
// background picture, what to do with it (choice `art`) and the object's
// enlargement; for an existing picture object its file and enlargement
// only. addPicture and editPictureObject (core) change the graphic.
#include "graphic/GraphicObjects.h"

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QSpinBox;

// "Bilddatei &suchen": a file dialog titled "Bild auswählen" in the media
// directory with the program's multimedia filters. The chosen file, or an
// empty string when it was cancelled.
QString choosePictureFile(QWidget *parent, const QString &mediaDirectory, const QString &current);

class TGraphObjBild : public QDialog
{
    Q_OBJECT
public:
    explicit TGraphObjBild(const QString &mediaDirectory, QWidget *parent = nullptr);

    void setFile(const QString &file);
    QString file() const;
    TPictureUse use() const;
    // Editing an existing object: `art` stays at its first entry, disabled.
    void setUseEnabled(bool enabled);
    void setPercent(int percent);
    int percent() const;

private:
    void browse();
    void updateControls();

    QString m_mediaDirectory;
    QLineEdit *m_file = nullptr;
    QButtonGroup *m_art = nullptr;
    QSpinBox *m_zoom = nullptr;
    QPushButton *m_save = nullptr;
};
