#pragma once
#include "reports/DruckSuchListe.h"

#include <QImage>
#include <QSize>

// A picture of the album, decoded no larger than `box` pixels (its
// proportions kept): JPEG and the other formats Qt reads decode straight at
// the reduced size (setScaledSize), PCX, TGA, DIB and RLE through the
// program's picture loader and are scaled after. Qt's readers refuse
// pictures that would take more than 512 MB. A null image when the file
// cannot be read.
QImage loadAlbumPicture(const QString &path, const QSize &box);

// "&Fotoalbum...": every picture of the media table (walked by owner), the
// list sorted by "(" + File + ") " + Title with bool2, else by "(" +
// childSortKey of the owner + ") " + mediaText; printed int1 × int2 to a
// page (a number below 1 counts as 1), each with its title, the owner and
// with bool1 the file name below. A picture that cannot be loaded leaves its
// cell empty with a status message, and the album goes on.
class TDruckFotoalbum : public TDruckSuchListe
{
public:
    // The media directory stored file names are relative to; empty: that of
    // the display settings.
    QString mediaDirectory;

    TDruckListKind settingsKind() const override { return TDruckListKind::Fotoalbum; }
    bool sortedList() const override { return true; }
    bool search(TAhnenDB &db) override;
    QString reportTitle(const TPersonDetail *person) const override;
    QString defaultTextFileName() const override;

protected:
    void printBody() override;

private:
    void printCell(const TListEntry &entry, const QRect &cell, int textLines);
};
