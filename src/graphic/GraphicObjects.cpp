/*
 * Carries out the edits of the object dialogs on a TGraphicDoc. Text and picture objects are
 * created or changed, measured and handed to the document, the background picture is replaced, and
 * a person box takes its memo lines and its picture. Every picture name passes through resolved,
 * and every failed read ends in reportUnreadable on the status line. Scale and percentage convert
 * through scaleOfPercent and percentOfScale, both held to kMinPercent..kMaxPercent.
 */
#include "graphic/GraphicObjects.h"
#include "graphic/TextMetrics.h"
#include "base/FileUtils.h"
#include "base/UserInterface.h"

#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

void reportUnreadable(const QString &file)
{
    userInterface().showStatus(u"Bild \""_s + file + u"\" kann nicht geladen werden."_s);
}

// An empty name stays empty and is not resolved, so callers can test isEmpty() for "no picture".
QString resolved(const TGraphicDoc &doc, const QString &file)
{
    return file.isEmpty() ? QString() : absoluteMediaPath(file, doc.settings().mediaDirectory);
}

} // namespace

double scaleOfPercent(int percent)
{
    // The percentage is clamped before dividing: 0 or a negative value gives 0.01, 12000 gives
    // 99.99, and 150 gives 1.5.
    return std::clamp(percent, kMinPercent, kMaxPercent) / 100.0;
}

int percentOfScale(double scale)
{
    // NaN and the infinities map to 100 %, which is scale 1.0.
    if (!std::isfinite(scale))
        return 100;
    // The inner clamp keeps the product inside the range of long before lround, and the outer
    // clamp keeps the result in 1..9999. For example, 0.333 gives 33.3, which rounds to 33, while
    // 0.004 gives 0, which becomes 1.
    return int(std::clamp(std::lround(std::clamp(scale, 0.0, 1000.0) * 100), long(kMinPercent), long(kMaxPercent)));
}

TUserObjectText *addTextObject(TGraphicDoc &doc, const QString &text, const QFont &font, QPoint at)
{
    if (text.isEmpty())
        return nullptr;
    auto object = std::make_unique<TUserObjectText>();
    object->left = at.x();
    object->top = at.y();
    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
    TUserObjectText *o = object.get();
    doc.addFreeObject(std::move(object));
    // Measuring happens after insertion, so editTextObject sees whatever doc the object has by
    // then.
    editTextObject(*o, text, font);
    return o;
}

void editTextObject(TUserObjectText &object, const QString &text, const QFont &font)
{
    object.text = text;
    object.font = graphicFont(font);
    // Without a document, the reference metrics measure the text, so a detached object still gets
    // a size.
    object.measure(object.doc ? object.doc->textMetrics() : TReferenceTextMetrics::instance());
}

bool addPicture(TGraphicDoc &doc, const QString &file, TPictureUse use, int percent, QPoint at)
{
    const QString path = resolved(doc, file);
    if (path.isEmpty())
        return false;
    // Every use other than Object goes to setBackground with the flags tile and fit.
    // StretchBackground therefore passes both as false.
    if (use != TPictureUse::Object) {
        const bool loaded = doc.setBackground(path, use == TPictureUse::TileBackground, use == TPictureUse::FitBackground);
        if (!loaded)
            reportUnreadable(path);
        return loaded;
    }
    auto object = std::make_unique<TUserObjectImage>();
    object->picture = readPictureFile(path);
    // A new picture object that cannot be read is discarded and never reaches the document.
    if (object->picture.isNull()) {
        reportUnreadable(path);
        return false;
    }
    object->fileName = path;
    object->scale = scaleOfPercent(percent);
    // The image's size becomes its pixel size times scale, rounded half to even; 200 px at 1.5
    // gives 300.
    object->measure(doc.textMetrics());
    object->left = at.x();
    object->top = at.y();
    doc.addFreeObject(std::move(object));
    return true;
}

bool editPictureObject(TGraphicDoc &doc, TUserObjectImage &object, const QString &file, int percent)
{
    // The comparison goes through percentOfScale, so a scale between whole percentages survives a
    // dialog whose field was left unchanged.
    if (percent != percentOfScale(object.scale))
        object.scale = scaleOfPercent(percent);
    object.fileName = resolved(doc, file);
    // An empty name yields a null image without any read, so it fails below with no status
    // message.
    object.picture = object.fileName.isEmpty() ? QImage() : readPictureFile(object.fileName);
    // On failure the name and scale are already stored but measure is skipped, so width and height
    // keep their old values.
    if (object.picture.isNull()) {
        if (!object.fileName.isEmpty())
            reportUnreadable(object.fileName);
        return false;
    }
    object.measure(doc.textMetrics());
    return true;
}

// --- person boxes

QString boxLinesText(const TGraphicElement &box, int first, int count)
{
    // For example, lines "a", "", "b", "", "" with first 0 and count 5 give "a\n\nb".
    Q_ASSERT(first >= 0 && count >= 0 && first + count <= int(box.lines.size()));
    int end = first + count;
    while (end > first && box.lines[size_t(end - 1)].isEmpty())
        --end;
    QStringList lines;
    for (int i = first; i < end; ++i)
        lines << box.lines[size_t(i)];
    return lines.join(u'\n');
}

void setBoxLines(TGraphicElement &box, int first, int count, const QString &memo)
{
    Q_ASSERT(first >= 0 && count >= 0 && first + count <= int(box.lines.size()));
    // An empty memo yields no lines and clears every target line. A non-empty memo keeps its empty
    // parts, so "a\n\nb" fills three lines.
    QStringList lines = memo.isEmpty() ? QStringList() : memo.split(u'\n');
    for (QString &line : lines) {
        // Only a final '\r' is removed, which turns "\r\n" into one break; a '\r' elsewhere stays
        // in the text.
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    for (int i = 0; i < count; ++i)
        box.lines[size_t(first + i)] = i < lines.size() ? lines[i] : QString();
}

QSize fittedBoxPicture(const TGraphicElement &box, std::int32_t horizontalPadding, std::int32_t fotoHoehe,
                       QSize natural)
{
    Q_ASSERT(natural.width() > 0 && natural.height() > 0);
    const double r = double(natural.height()) / double(natural.width());
    const bool hasArea = box.pictureWidth > 0 && box.pictureHeight > 0;
    // Example: a 400 × 300 picture gives r = 0.75, and a 100 × 100 area (ratio 1.0) qualifies.
    // With box width 120 and padding 5, the result is 110 × 82, since 110 × 0.75 = 82.5 is
    // truncated.
    if (hasArea && double(box.pictureHeight) / double(box.pictureWidth) >= r) {
        // The sum is computed in 64 bits, and a negative inner width becomes 0.
        const std::int64_t inner = std::int64_t(box.width) - 2 * std::int64_t(horizontalPadding);
        const std::int32_t width = narrow32(std::max<std::int64_t>(inner, 0));
        return QSize(width, truncChecked32(static_cast<long double>(width) * r));
    }
    // A negative photo height counts as 0. With 60 and r = 0.75, the result is 80 × 60.
    const std::int32_t height = std::max(fotoHoehe, 0);
    return QSize(truncChecked32(static_cast<long double>(height) / r), height);
}

bool applyBoxEdit(TGraphicDoc &doc, TGraphicElement &box, const QString &partnershipMemo, const QString &personMemo,
                  const QString &pictureFile)
{
    // Everything that can throw comes first: a failed fit leaves the box as it was.
    const bool newPicture = pictureFile != box.pictureFile;
    // An unchanged name is kept exactly as stored and is not resolved again.
    const QString path = newPicture ? resolved(doc, pictureFile) : box.pictureFile;
    // A picture is read only when it is new, named, and the document shows photos.
    const bool load = newPicture && !path.isEmpty() && doc.settings().options.Foto;
    QSize natural, fit;
    if (load) {
        doc.dropCachedPicture(path);
        natural = readPictureSize(path);
        // A zero or negative size marks the file as unreadable. natural is reset to an empty size,
        // which the failure branch below detects.
        if (natural.width() > 0 && natural.height() > 0)
            fit = fittedBoxPicture(box, doc.metrics().horizontalPadding, doc.settings().options.FotoHoehe, natural);
        else
            natural = QSize();
    }

    // The text is written even when the picture later fails, so a false result still means the
    // lines were taken.
    setBoxLines(box, 0, kPartnershipLines, partnershipMemo);
    setBoxLines(box, kPartnershipLines, kPersonLines, personMemo);
    if (!newPicture)
        return true;
    box.pictureFile = path;
    box.pictureSize = natural;
    if (path.isEmpty()) {
        box.pictureWidth = 0;
        box.pictureHeight = 0;
    } else if (load && natural.isEmpty()) {
        reportUnreadable(path);
        return false;
    } else if (load) {
        box.pictureWidth = fit.width();
        box.pictureHeight = fit.height();
    }
    return true;
}
