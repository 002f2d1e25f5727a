/*
 * Helpers for a person's media links. They convert names between stored and absolute form through
 * the file utilities, build the German message, title and filter texts for dialogs, swap the
 * contents of two media records, and write back those marked Modified. proposedMarriedName derives
 * a family name from both spouses.
 */
#include "person/PersonMedia.h"

#include "base/FileUtils.h"
#include "store/Person.h"

#include <QDir>

using namespace Qt::StringLiterals;

QString mediaType(const QString &fileName)
{
    return mediaKind(fileName);
}

QString storedMediaName(const QString &fileName, const QString &mediaDirectory)
{
    return relativeMediaPath(fileName, mediaDirectory);
}

// Treated as absolute: a leading slash or backslash, a drive form like "C:\bilder\a.jpg" even
// where Qt would not call it absolute, or any path Qt itself calls absolute. "bilder/a.jpg" stays
// relative.
bool isAbsoluteMediaName(const QString &storedName)
{
    return storedName.startsWith(u'\\') || storedName.startsWith(u'/') || storedName.contains(u":\\"_s)
           || QDir::isAbsolutePath(storedName);
}

QString absoluteMediaName(const QString &storedName, const QString &mediaDirectory)
{
    return absoluteMediaPath(storedName, mediaDirectory);
}

QString mediaNameTooLongMessage(const QString &storedName, const QString &mediaDirectory)
{
    return u"Der Dateiname \""_s + storedName + u"\" ist zu lang und kann nicht gespeichert werden."_s
           + u"\n\n"_s + u"Legen Sie die Mediadatei im Multimediaverzeichnis \""_s
           + QDir::toNativeSeparators(mediaDirectory)
           + u"\" ab, dann wird der Dateiname korrekt gespeichert."_s;
}

QString mediaDialogTitle(const QString &identText)
{
    return u"Bild für \""_s + identText + u"\"auswählen"_s;
}

QStringList mediaDialogFilters()
{
    // Qt takes a filter's patterns from the parentheses of its text, blank
    // separated; so each description carries the patterns it filters by.
    return {
        u"Multimedia (*.BMP *.JPG *.JIF *.DIB *.RLE *.TGA *.PCX *.GIF *.WAV *.AVI *.QTM *.MPG)"_s,
        u"Bild (*.BMP *.JPG *.JIF *.DIB *.RLE *.TGA *.PCX *.GIF)"_s,
        u"Ton (*.WAV)"_s,
        u"Video (*.AVI *.QTM *.MPG)"_s,
        u"Alle (*)"_s,
    };
}

QString mediaDeleteQuestion(const TMedia &media)
{
    return u"Soll die Verbindung zur Datei \""_s + media.File + u" ("_s + media.Title + u")\""_s
           + u" wirklich gelöscht werden?"_s;
}

// Only Title and File change places; each record stays at its position and keeps its identity.
// Both are marked so that the next saveModifiedMedia writes both.
void exchangeMediaContent(TMedia &a, TMedia &b)
{
    std::swap(a.Title, b.Title);
    std::swap(a.File, b.File);
    a.Modified = true;
    b.Modified = true;
}

// Each marked record is written with updateMedia and unmarked; after one exchange this returns 2,
// and a second call returns 0.
int saveModifiedMedia(TMediae &media)
{
    int written = 0;
    for (const auto &m : media) {
        if (!m->Modified)
            continue;
        m->updateMedia();
        m->Modified = false;
        ++written;
    }
    return written;
}

// Müller and Schmidt give "Müller-Schmidt" when both names are used, else "Müller". An empty
// wife's name gives the husband's; an empty husband's name gives the wife's only when both names
// are used.
QString proposedMarriedName(const QString &husbandNachname, const QString &wifeNachname,
                            bool famNameBeide)
{
    if (!famNameBeide || wifeNachname.isEmpty())
        return husbandNachname;
    if (husbandNachname.isEmpty())
        return wifeNachname;
    return husbandNachname + u'-' + wifeNachname;
}
