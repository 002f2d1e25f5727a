/*
 * Writes each table in kTables to its own delimited text file, then writes the info file. write()
 * first opens each table once just to sum its row count for the progress range. It then calls
 * writeTable in kTables order, passing one shared row counter that writeTable increments and
 * reports every kStepRows rows. writeTable decides once per table which columns to write and how
 * to format each, then streams one line per row into a TExportFile that becomes visible only on
 * commit(). A stop returns from writeTable without committing, and write() returns the files
 * completed so far with cancelled set.
 */
#include "exchange/TextExport.h"
#include "base/UserInterface.h"
#include "store/AhnenDB.h"
#include "store/engine/Table.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The tables in writing order with the names of their files.
struct TExportTable
{
    // The table's name in the database directory; `file` is the base name of its export file.
    const char16_t *table;
    const char16_t *file;
};
// fileNames builds its list from this array and adds "info" last, so names[i] belongs to
// kTables[i].
constexpr TExportTable kTables[] = {
    {u"Person.DB", u"person"}, {u"Ehe.DB", u"ehe"}, {u"Link.DB", u"link"},
    {u"Media.DB", u"media"},   {u"Divers.DB", u"divers"},
};

const QByteArray kBom = QByteArrayLiteral("\xEF\xBB\xBF");
// Progress is reported whenever the running total reaches a multiple of 1024.
constexpr qint64 kStepRows = 1024;

// Each call opens a new TTable positioned on its first row, so a caller's own cursor is never
// moved.
std::unique_ptr<TTable> openCursor(const QString &directory, const QString &tableName)
{
    auto table = std::make_unique<TTable>();
    table->setDatabaseName(directory);
    table->setTableName(tableName);
    table->open();
    table->setIndexFieldNames(QString());   // the primary key
    table->first();
    return table;
}

// `value` quoted, inner quotes doubled and every line break (CR LF, CR or
// LF) as `lineBreak`.
void appendQuoted(QString &line, const QString &value, QStringView lineBreak)
{
    // Example: the value a"b CR LF c with line break LF becomes "a""b LF c". A CR followed by LF
    // is skipped over as one break.
    line += u'"';
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'"') {
            line += u"\"\""_s;
        } else if (c == u'\r') {
            if (i + 1 < value.size() && value.at(i + 1) == u'\n')
                ++i;
            line += lineBreak;
        } else if (c == u'\n') {
            line += lineBreak;
        } else {
            line += c;
        }
    }
    line += u'"';
}

} // namespace

// The order is kTables order with "info" last; write() relies on that order.
QStringList TTextExport::fileNames(const QString &extension)
{
    QStringList names;
    for (const TExportTable &t : kTables)
        names << QString::fromUtf16(t.file) + extension;
    names << u"info"_s + extension;
    return names;
}

TResult<void> TTextExport::writeTable(const QString &directory, const QString &tableName, const QString &path,
                                      qint64 &done, bool &stopped)
{
    const std::unique_ptr<TTable> table = openCursor(directory, tableName);
    struct TColumn
    {
        int position;
        TFieldType type;
    };
    std::vector<TColumn> columns;
    QString header;
    const QList<TFieldDef> &defs = table->fieldDefs();
    for (int c = 0; c < defs.size(); ++c) {
        // Header and rows share `columns`, so dropping memo columns keeps the header aligned with
        // the values.
        if (defs[c].type == TFieldType::Memo && !m_options.Kommentare)
            continue;
        columns.push_back({c, defs[c].type});
        // Each header name is followed by the separator, just like each value.
        header += defs[c].name + m_options.separator;
    }
    QVector<int> fetched;
    for (const TColumn &column : columns)
        fetched << column.position;
    // Only the included columns are fetched; fieldValueAt still addresses them by their original
    // position.
    table->setFetchColumns(fetched);
    // Only 1 selects CR LF; every other value gives LF.
    const QString lineBreak = m_options.Zeilenumbruch == 1 ? u"\r\n"_s : u"\n"_s;

    TExportFile file(path);
    if (!file.open())
        return resultError(file.errorText());
    file.write(kBom);
    // The header ends with CR LF whatever Zeilenumbruch says, like the data lines.
    if (m_options.Feldnamen)
        file.write((header + u"\r\n"_s).toUtf8());
    QString line;
    for (; !table->eof(); table->next()) {
        line.clear();
        for (const TColumn &column : columns) {
            const QVariant value = table->fieldValueAt(column.position);
            switch (column.type) {
            case TFieldType::Alpha:
            case TFieldType::Memo:
                appendQuoted(line, value.toString(), lineBreak);
                break;
            case TFieldType::Logical:
                line += value.toBool() ? u"True"_s : u"False"_s;
                break;
            // All other field types are written as the integer returned by toInt().
            default:
                line += QString::number(value.toInt());
                break;
            }
            line += m_options.separator;
        }
        line += u"\r\n"_s;
        file.write(line.toUtf8());
        // `done` counts rows over the whole export, not per table, so it matches the progress
        // range that write() summed.
        if (++done % kStepRows == 0 && !userInterface().stepProgress(done)) {
            stopped = true;
            return {};   // the file is dropped: its previous content stays
        }
    }
    // The commit result becomes writeTable's result.
    return file.commit();
}

TResult<TExportDone> TTextExport::write(TAhnenDB &db)
{
    const QString target = m_options.directory;
    // The target directory is never created here.
    if (!QFileInfo(target).isDir())
        return resultError(u"Das Verzeichnis \"%1\" existiert nicht."_s.arg(QDir::toNativeSeparators(target)));
    const QDir dir(target);
    const QStringList names = fileNames(m_options.extension);

    qint64 total = 0;
    for (const TExportTable &t : kTables)
        total += openCursor(db.directory(), QString::fromUtf16(t.table))->recordCount();
    TProgressGuard progress(caption(), total);

    TExportDone done;
    qint64 rows = 0;
    // rows is carried across tables so the progress stays continuous.
    for (size_t i = 0; i < std::size(kTables); ++i) {
        const QString path = dir.filePath(names[qsizetype(i)]);
        bool stopped = false;
        const TResult<void> written =
            writeTable(db.directory(), QString::fromUtf16(kTables[i].table), path, rows, stopped);
        // Files already committed stay in place when a later table fails.
        if (!written)
            return resultError(written.error());
        // done.files holds only the files that were completed.
        if (stopped) {
            done.cancelled = true;
            return done;
        }
        done.files << path;
    }

    const QString info = dir.filePath(names.last());
    // Two lines, each ending in CR LF: the title, then the media directory with native separators.
    const QString text = m_options.title + u"\r\n"_s + QDir::toNativeSeparators(m_options.mediaDirectory) + u"\r\n"_s;
    const TResult<void> written = writeFileSafely(info, kBom + text.toUtf8());
    if (!written)
        return resultError(written.error());
    done.files << info;
    done.message = textExportMessage(m_options.extension, target);
    return done;
}

QString defaultTextExportDirectory()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

QString textExportMessage(const QString &extension, const QString &directory)
{
    QStringList quoted;
    // A fixed list of names, independent of kTables.
    for (const char16_t *name : {u"person", u"ehe", u"media", u"link", u"divers", u"info"})
        quoted << u"\""_s + QString::fromUtf16(name) + extension + u"\""_s;
    return u"Text-Dateien %1 wurden im Verzeichnis \"%2\" erstellt."_s.arg(quoted.join(u", "_s),
                                                                           QDir::toNativeSeparators(directory));
}
