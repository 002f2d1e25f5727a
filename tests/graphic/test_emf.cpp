// The enhanced metafile of a graphic, read back record by record.
#include "GraphicFixture.h"
#include "graphic/EmfWriter.h"
#include "graphic/GraphicExport.h"

#include "common/TestSupport.h"

#include <QMimeData>
#include <QtEndian>

#include <set>

#include <gtest/gtest.h>

namespace {

// One EMF record as found by the walk: its type from bytes 0 to 3, its byte offset in the file,
// and its size from bytes 4 to 7.
struct TEmfRecordView
{
    quint32 type;
    qsizetype offset;
    quint32 size;
};

// Reads a little-endian 32-bit value with no bounds check, so the caller must ensure that at + 4
// does not pass the end of the buffer.
quint32 u32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// Decodes at most units UTF-16LE code units and stops at the first zero unit, because fixed-size
// name fields are padded with zeros after the text.
QString utf16(const QByteArray &b, qsizetype at, qsizetype units)
{
    QString s;
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t c = qFromLittleEndian<char16_t>(b.constData() + at + 2 * i);
        if (c == 0)
            break;
        s += QChar(c);
    }
    return s;
}

} // namespace

TEST(GraphicEmf, RecordStructureAndContent)
{
    TMemoryFamily family;
    family.add({12, u"Johann"_s, 0, 0, 0, u"1870.01.01"_s});
    family.add({6, u"Sebastian"_s, 0, 12, 0, u"1900.01.01"_s});
    family.add({7, u"Theresia"_s, 1, 12, 0, u"1902.01.01"_s});
    family.add({3, u"Łucja"_s, 1, 6, 7, u"1925.01.01"_s});
    TGraphicSettings s = plainSettings(0);
    // With copies marked, Łucja, who is reached through both Sebastian and Theresia, gets a copy
    // box.
    s.options.Schwund = 1;
    TGraphicDoc doc;
    doc.loadOptions(s);
    ASSERT_TRUE(doc.buildFromPerson(family, 12));
    doc.layout();
    auto image = std::make_unique<TUserObjectImage>();
    image->picture = QImage(400, 300, QImage::Format_RGB32);
    image->picture.fill(Qt::red);
    // A scale of 0.1 draws the 400 by 300 picture at 40 by 30.
    image->scale = 0.1;
    image->measure(doc.textMetrics());
    doc.addFreeObject(std::move(image));

    const QByteArray emf = graphicBytes(doc, TGraphicFormat::Emf);
    ASSERT_GE(emf.size(), 108);

    std::vector<TEmfRecordView> records;
    // Steps through the records by their own size fields. Each size must be at least 8, a multiple
    // of 4 and must end inside the buffer; otherwise the walk would never advance or would read
    // past the end.
    for (qsizetype at = 0; at + 8 <= emf.size();) {
        const quint32 size = u32(emf, at + 4);
        ASSERT_GE(size, 8u) << at;
        ASSERT_EQ(size % 4, 0u) << at;
        ASSERT_LE(at + size, emf.size()) << at;
        records.push_back({u32(emf, at), at, size});
        at += size;
    }
    ASSERT_EQ(records.front().type, quint32(EMR_HEADER));
    EXPECT_EQ(records.back().type, quint32(EMR_EOF));
    EXPECT_EQ(u32(emf, 40), 0x464D4520u);                       // " EMF"
    EXPECT_EQ(u32(emf, 48), quint32(emf.size()));               // nBytes
    EXPECT_EQ(u32(emf, 52), quint32(records.size()));           // nRecords
    // The frame is the drawing's size in 0.01 mm at 96 dpi.
    EXPECT_EQ(qint32(u32(emf, 32)), qRound(doc.drawingWidth() * 2540.0 / 96));
    EXPECT_EQ(qint32(u32(emf, 36)), qRound(doc.drawingHeight() * 2540.0 / 96));
    // Every object a record selects was made before (or is a stock object).
    std::set<quint32> made;
    QStringList texts, faces;
    bool dottedPen = false, picture = false;
    for (const TEmfRecordView &r : records) {
        EXPECT_NE(r.type, 0u);
        switch (r.type) {
        case EMR_CREATEPEN:
            made.insert(u32(emf, r.offset + 8));
            // Pen style 2 is the GDI dotted style.
            dottedPen = dottedPen || u32(emf, r.offset + 12) == 2;
            break;
        case EMR_CREATEBRUSHINDIRECT:
            made.insert(u32(emf, r.offset + 8));
            break;
        case EMR_EXTCREATEFONTINDIRECTW:
            made.insert(u32(emf, r.offset + 8));
            // The face name sits 40 bytes into the record: the 12 bytes of type, size and handle,
            // then the 28 bytes of LOGFONTW before its 32-unit name field.
            faces << utf16(emf, r.offset + 40, 32);
            break;
        case EMR_SELECTOBJECT: {
            const quint32 handle = u32(emf, r.offset + 8);
            EXPECT_TRUE(handle & 0x80000000u || made.count(handle)) << handle;
            break;
        }
        case EMR_EXTTEXTOUTW:
            // The character count is at record offset 44 and the string's offset, counted from the
            // start of the record, is at 48.
            texts << utf16(emf, r.offset + u32(emf, r.offset + 48), u32(emf, r.offset + 44));
            break;
        case EMR_STRETCHDIBITS:
            picture = true;
            // Scaled to the 40 x 30 it is drawn at, not the 400 x 300 it has.
            EXPECT_EQ(qint32(u32(emf, r.offset + 8 + 16 + 16)), 40);
            EXPECT_EQ(qint32(u32(emf, r.offset + 8 + 16 + 20)), 30);
            break;
        default:
            break;
        }
    }
    for (const QString &name : {u"Johann"_s, u"Sebastian"_s, u"Theresia"_s, u"Łucja"_s})
        EXPECT_TRUE(texts.contains(name)) << name.toStdString();
    EXPECT_TRUE(faces.contains(u"Arial"_s)) << faces.join(u',').toStdString();
    EXPECT_TRUE(dottedPen);   // the copy box of Łucja
    EXPECT_TRUE(picture);
}

TEST(GraphicEmf, ClipboardHoldsSvgPngAndEmf)
{
    TMemoryFamily family;
    family.add({1, u"Johann"_s, 0});
    TGraphicDoc doc;
    doc.loadOptions(plainSettings(0));
    ASSERT_TRUE(doc.buildFromPerson(family, 1));
    doc.layout();
    const std::unique_ptr<QMimeData> mime(graphicMimeData(doc));
    EXPECT_TRUE(mime->data(u"image/svg+xml"_s).startsWith("<?xml"));
    EXPECT_TRUE(mime->data(u"image/png"_s).startsWith("\x89PNG"));
    // The " EMF" signature must also sit at header offset 40 of the clipboard's EMF.
    EXPECT_EQ(u32(mime->data(u"image/x-emf"_s), 40), 0x464D4520u);
    EXPECT_TRUE(mime->hasImage());
}
