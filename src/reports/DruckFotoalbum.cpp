/*
 * Prints the photo album. search reads every media row in Id order and keeps those whose file is a
 * picture and whose owner can be read, building one sorted entry per picture with the media
 * record, the owner's id and the owner's ident text. printBody lays the entries out in a grid of
 * cells page by page. printCell fits each picture into the top of its cell, loaded at bounded
 * resolution by loadAlbumPicture, and writes the text lines below it. With text output no picture
 * is loaded and only the lines are written.
 */
#include "reports/DruckFotoalbum.h"
#include "base/FileUtils.h"
#include "base/UserInterface.h"
#include "imaging/PictureLoader.h"
#include "store/AhnenDB.h"
#include "store/Person.h"
#include "store/engine/Query.h"
#include "store/engine/Table.h"

#include <QFileInfo>
#include <QImageReader>

namespace {

// Pictures go into the pages at no more than this resolution, which keeps
// an album's PDF small.
constexpr int kPictureDpi = 300;

} // namespace

QImage loadAlbumPicture(const QString &path, const QSize &box)
{
    // An empty box, or a path that is not a regular file, gives a null image at once, before any
    // decoding.
    if (box.width() < 1 || box.height() < 1 || !QFileInfo(path).isFile())
        return QImage();
    // The limit is static, so it holds for every QImageReader in the process, not only this one.
    QImageReader::setAllocationLimit(512);
    const QString suffix = QFileInfo(path).suffix().toLower();
    QImage image;
    if (suffix == u"pcx" || suffix == u"tga" || suffix == u"dib" || suffix == u"rle") {
        image = loadPicture(path);
    } else {
        QImageReader reader(path);
        const QSize size = reader.size();
        if (size.isValid() && (size.width() > box.width() || size.height() > box.height()))
            reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        image = reader.read();
    }
    if (image.isNull())
        return QImage();
    // A second check covers the loader's path and any reader that ignores setScaledSize.
    if (image.width() > box.width() || image.height() > box.height())
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

bool TDruckFotoalbum::search(TAhnenDB &db)
{
    entries.clear();
    const bool byFile = options.bools[1];
    TQuery query(db.directory(), db.mediaTable().tableName());
    query.setColumns({u"Id"_s, u"Title"_s, u"File"_s, u"AutoInc"_s});
    query.addOrder(u"Id"_s);
    TProgressGuard progress(reportTitle(nullptr), db.mediaTable().recordCount());
    query.setProgress([](qint64 reached, qint64) { return userInterface().stepProgress(reached); });
    std::unique_ptr<TPerson> owner;
    while (query.next()) {
        auto media = std::make_shared<TMedia>();
        media->Id = int(query.integer(0));
        media->Title = query.text(1);
        media->File = query.text(2);
        media->AutoInc = int(query.integer(3));
        // The kind test comes before the owner is read, so rows that are not pictures cost no
        // person lookup.
        if (mediaKind(media->File) != u"Bild")
            continue;
        // Rows come in Id order, so the owner read for one row is reused while the following rows
        // carry the same Id.
        if (!owner || owner->Id != media->Id)
            owner = db.getPerson(media->Id);
        // A row whose owner cannot be read stays out.
        if (owner->Id <= 0)
            continue;
        TListEntry entry;
        entry.text = byFile ? u"("_s + media->File + u") "_s + media->Title
                            : u"("_s + owner->childSortKey() + u") "_s + media->mediaText();
        entry.personId = owner->Id;
        entry.value = owner->identText();
        entry.media = std::move(media);
        entries.append(std::move(entry));
    }
    m_collator.sort(entries);
    m_status = u"%1 Fotos gefunden."_s.arg(entries.size());
    // Returns false when the query was cancelled; the entries found up to then are kept, sorted.
    return !query.cancelled();
}

QString TDruckFotoalbum::reportTitle(const TPersonDetail *) const
{
    return u"Fotoalbum"_s;
}

QString TDruckFotoalbum::defaultTextFileName() const
{
    return u"kl-druck.txt"_s;
}

void TDruckFotoalbum::printBody()
{
    useDataFont();
    setupPage();
    TPagePrinter &p = printer();
    // Hand-edited settings may hold 0 or less: one column, one row.
    const int columns = qMax(1, options.ints[0]);
    const int rows = qMax(1, options.ints[1]);
    const int gapX = p.mmToX(5);
    const int gapY = p.mmToY(5);
    // The columns−1 gaps are taken off before dividing. A page 1000 units wide with 3 columns and
    // a gapX of 50 gives cells (1000−100)/3 = 300 wide.
    const int cellWidth = (m_page.width() - (columns - 1) * gapX) / columns;
    const int cellHeight = (m_page.height() - (rows - 1) * gapY) / rows;
    // The text lines reserved per cell: title and owner, plus the file name when bools[0] is set.
    // This must match the number of lines printCell writes.
    const int textLines = options.bools[0] ? 3 : 2;
    int column = 0;
    int row = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Stops when step returns false, keeping the pages already printed.
        if (!step(i))
            return;
        // A new page, or a line break in text output, starts only when a further entry is due, so
        // a full last page is never followed by an empty one.
        if (row == rows) {
            row = 0;
            if (m_textOutput)
                p.writeLineBreak();
            else
                startPageWithTitle(reportTitle(nullptr));
        }
        const QRect cell(m_page.left() + column * (cellWidth + gapX), m_page.top() + row * (cellHeight + gapY),
                         qMax(1, cellWidth), qMax(1, cellHeight));
        printCell(entries.at(i), cell, textLines);
        if (++column == columns) {
            column = 0;
            ++row;
        }
    }
}

void TDruckFotoalbum::printCell(const TListEntry &entry, const QRect &cell, int textLines)
{
    TPagePrinter &p = printer();
    const TMedia &media = *entry.media;
    const int lineHeight = p.lineHeight();
    const int margin = p.mmToX(1);
    // The picture area is the cell minus textLines lines at the bottom. In a small cell it can be
    // zero or negative, which the size test below catches.
    const QRect pictureArea(cell.left(), cell.top(), cell.width(), cell.height() - textLines * lineHeight);
    const QRect inner = pictureArea.adjusted(margin, margin, -margin, -margin);
    if (!m_textOutput && inner.width() > 0 && inner.height() > 0) {
        // Converts printer units to pixels at kPictureDpi: an inner width of one inch in printer
        // units asks for 300 pixels. qMax keeps each side at least 1.
        const QSize pixels(qMax(1, inner.width() * kPictureDpi / kUnitsPerInch),
                           qMax(1, inner.height() * kPictureDpi / kUnitsPerInch));
        const QString path =
            mediaDirectory.isEmpty() ? media.absoluteFile() : absoluteMediaPath(media.File, mediaDirectory);
        const QImage picture = loadAlbumPicture(path, pixels);
        if (picture.isNull()) {
            userInterface().showStatus(u"Bild \""_s + media.File + u"\" kann nicht geladen werden."_s);
        } else {
            // Scaled again to the inner rectangle in printer units and centred there; the frame is
            // drawn one margin outside the picture.
            const QSize size = picture.size().scaled(inner.size(), Qt::KeepAspectRatio);
            const QRect target(inner.left() + (inner.width() - size.width()) / 2,
                               inner.top() + (inner.height() - size.height()) / 2, size.width(), size.height());
            p.drawImage(target, picture);
            p.setNoBrush();
            p.drawRect(target.adjusted(-margin, -margin, margin, margin));
        }
    }
    QStringList lines{media.Title, entry.value};
    if (options.bools[0])
        lines << media.File;
    p.setClipRect(cell.intersected(m_page));
    int y = pictureArea.bottom() + 1;
    for (const QString &line : std::as_const(lines)) {
        const int width = p.textWidth(line);
        // A line wider than the cell starts at the cell's left edge and is clipped by it; a
        // narrower line is centred.
        const int x = width <= cell.width() ? cell.left() + (cell.width() - width) / 2 : cell.left();
        // Empty lines are not drawn but are still written, so the text output keeps one line per
        // slot.
        if (!line.isEmpty())
            p.drawText(x, y, line);
        p.writeText(line);
        p.writeLineBreak();
        y += lineHeight;
    }
    // The extra line break separates entries in the text output; the clip then goes back to the
    // page for whatever follows.
    p.writeLineBreak();
    p.setClipRect(m_page);
}
