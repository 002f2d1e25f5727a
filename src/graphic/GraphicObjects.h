#pragma once
// Hand edits of an ancestor graphic behind its object dialogs: free text
// and picture objects, the background picture, and the text and picture of
// a person box. The dialogs only collect values; every change of the
// document is made here. Callers repaint.
//
// Picture files are resolved against the document's media directory and
// read with the picture loader. A picture that cannot be read is reported
// in the status line ("Bild \"…\" kann nicht geladen werden.") and, as the
// graphic file keeps it, its name is kept and written back: the object,
// the background or the box shows no picture but keeps its size. Only a new
// picture object is not added at all then (it would have no size to click).
#include "graphic/GraphicDoc.h"

#include <QPoint>

// The entries of the picture dialog's choice `art`, in their order.
enum class TPictureUse {
    Object = 0,            // "Vergrösserung:": a free picture object at that scale
    TileBackground = 1,    // "Auf Hintergrund kacheln"
    StretchBackground = 2, // "Auf Hintergrund vergrössern": stretched to the whole drawing
    FitBackground = 3,     // "… (Proportionen beibehalten)": as large as it fits, centred
};

// The dialogs' "Vergrösserung:" field (1..9999 %) and an object's scale.
inline constexpr int kMinPercent = 1;
inline constexpr int kMaxPercent = 9999;
double scaleOfPercent(int percent);                 // 100 -> 1.0
int percentOfScale(double scale);                   // rounded, kept in 1..9999

// A new text object with its left-top corner at `at` (drawing units),
// measured. Nothing is added for an empty text; the result is then nullptr.
TUserObjectText *addTextObject(TGraphicDoc &doc, const QString &text, const QFont &font, QPoint at);
// Takes text and font and measures the object again.
void editTextObject(TUserObjectText &object, const QString &text, const QFont &font);

// "Neues &Bildobjekt...": by `use`, a picture object of `file` scaled by
// `percent`, measured and placed at `at`, or the background replaced by
// `file` with that use's flags. False (and a status message) when the
// picture cannot be read; an empty file name does nothing and is false too.
bool addPicture(TGraphicDoc &doc, const QString &file, TPictureUse use, int percent, QPoint at);
// "Objekt be&arbeiten..." on a picture object: takes the file and the scale
// and measures again. A percentage equal to percentOfScale(object.scale)
// keeps the exact scale (a file may hold 0.333). False when the picture
// cannot be read: the name is taken all the same, the size stays.
bool editPictureObject(TGraphicDoc &doc, TUserObjectImage &object, const QString &file, int percent);

// --- person boxes ("Personenobjekt &ändern")

// The partnership lines (1 and 2) and the person lines (3 to 10) of a box.
inline constexpr int kPartnershipLines = 2;
inline constexpr int kPersonLines = 8;

// A memo's text for `count` box lines from index `first` (0-based): one
// line each; trailing empty lines are left out, inner ones kept so that
// every line stays at its place.
QString boxLinesText(const TGraphicElement &box, int first, int count);
// The memo's lines into the box lines `first`..`first + count - 1`, in
// order: box lines beyond the memo's end are cleared, memo lines beyond
// `count` are ignored. "\r\n" counts as one line break.
void setBoxLines(TGraphicElement &box, int first, int count, const QString &memo);

// The picture area of a box for a picture of natural size `natural`, with
// r = natural height ÷ width as a double: when the box's current picture
// area is at least as tall (height ÷ width ≥ r), the picture fills the box
// width less both paddings and its height is Trunc(width × r); otherwise
// it is `fotoHoehe` high and Trunc(fotoHoehe ÷ r) wide. A box without a
// picture area takes the second rule. Both quotients are truncated in
// extended precision, as the box measurement does. Throws EIntOverflow
// when a side leaves the int32 range.
QSize fittedBoxPicture(const TGraphicElement &box, std::int32_t horizontalPadding, std::int32_t fotoHoehe,
                       QSize natural);

// The box dialog's "&Speichern": lines 1–2 from `partnershipMemo`, lines
// 3–10 from `personMemo` (setBoxLines); when `pictureFile` differs from the
// box's, it is taken, and when the document shows pictures it is read and
// fitted (fittedBoxPicture). An empty name removes the picture area. The
// box is not measured again: it keeps its size, and longer text may reach
// beyond it. Returns false when the new picture cannot be read.
bool applyBoxEdit(TGraphicDoc &doc, TGraphicElement &box, const QString &partnershipMemo, const QString &personMemo,
                  const QString &pictureFile);
