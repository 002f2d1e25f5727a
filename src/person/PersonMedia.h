#pragma once
#include <QString>
#include <QStringList>

class TMedia;
class TMediae;

// The rules of a person's media connections, kept apart from the page that
// shows them. Every function that needs the media directory takes it as an
// argument (the configuration's mediaDirectory(), absolute, with or without
// a trailing separator); none reads global settings.

// "Video" (.QTM .AVI .MPG), "Ton" (.WAV), "Bild" (.BMP .GIF .JPG .JIF .DIB
// .RLE .TGA .PCX) or "?" by the extension of `fileName`, case ignored.
QString mediaType(const QString &fileName);

// The form a chosen or typed file name is stored in: relative to the media
// directory when the file lies below it, else unchanged. "/" and "\" count
// alike as separators, so "C:\Daten\media\a.jpg" and "/daten/media/a.jpg"
// are both found below a directory written either way.
QString storedMediaName(const QString &fileName, const QString &mediaDirectory);

// Whether a stored name is absolute: it begins with "\" (or "/"), contains
// ":\", or is absolute for this platform. Any other name is relative to the
// media directory.
bool isAbsoluteMediaName(const QString &storedName);
// The file a stored name refers to: an absolute name unchanged, a relative
// one joined to the media directory with its "\" turned into this
// platform's separator.
QString absoluteMediaName(const QString &storedName, const QString &mediaDirectory);

// A stored name must be shorter than this many characters.
inline constexpr int kMediaNameLimit = 60;
inline bool fitsMediaName(const QString &storedName)
{
    return storedName.size() < kMediaNameLimit;
}
// The refusal shown for a stored name of kMediaNameLimit characters or more.
QString mediaNameTooLongMessage(const QString &storedName, const QString &mediaDirectory);

// Title of the file dialog behind "Suchen...": "Bild für "<identText>"auswählen"
// (no blank before "auswählen").
QString mediaDialogTitle(const QString &identText);
// The file-type filters of that dialog in Qt's form ("Bild (*.BMP *.JPG …)"),
// first the multimedia filter, last "Alle (*)". The patterns are those the
// dialog filters by; the multimedia and picture filters include *.GIF.
QStringList mediaDialogFilters();

// "Soll die Verbindung zur Datei "<File> (<Title>)" wirklich gelöscht werden?"
QString mediaDeleteQuestion(const TMedia &media);

// Exchanges Title and File of two media connections and marks both
// Modified. Each record keeps its own AutoInc and its place in the list, so
// the new order is stored with the next save of the modified records.
void exchangeMediaContent(TMedia &a, TMedia &b);
// Writes every connection whose Modified flag is set (updateMedia through
// the record store) and clears the flag, in list order. Returns how many
// were written.
int saveModifiedMedia(TMediae &media);

// The married name proposed for the wife when a marriage is made and the
// configuration's FamNameAuto is on: the husband's Nachname, or with
// `famNameBeide` the husband's Nachname + "-" + the wife's Nachname. An
// empty part is left out together with the "-" (never "Huber-").
QString proposedMarriedName(const QString &husbandNachname, const QString &wifeNachname,
                            bool famNameBeide);
