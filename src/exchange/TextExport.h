#pragma once
#include "exchange/ExportFormat.h"

#include <QChar>
#include <QString>

using namespace Qt::StringLiterals;

// The choices of "Textdatei Export".
struct TTextExportOptions
{
    QString directory;            // the target; defaultTextExportDirectory() at first
    bool Feldnamen = true;        // a header line with the column names
    bool Kommentare = true;       // the memo columns (Kommentar of Person.DB and Ehe.DB)
    int Zeilenumbruch = 0;        // line breaks inside values: 0 LF, 1 CR LF
    QChar separator = u';';       // ";" or the tab character
    QString extension = u".csv"_s;   // ".csv" or ".txt"
    QString title;                // line 1 of the information file: the database title
    QString mediaDirectory;       // line 2 of the information file
};

// Writes the five main tables of the open database as delimited text for
// spreadsheets and desktop databases, and a small information file:
// "person", "ehe", "link", "media", "divers" and "info", each + extension,
// in that order, into the target directory; existing files are replaced.
//
// Each table is read through a cursor of its own in the order of its
// primary key (the access layer's cursors are never moved), row by row, so
// the memory used does not grow with the table.
//
// File format: UTF-8 with a byte-order mark (spreadsheets recognise it and
// no character is lost); lines end with CR LF. Every included column is
// followed by the separator, so every line ends with one. Text and memo
// values are enclosed in double quotes with inner quotes doubled, their line
// breaks (CR LF, CR or LF as stored) written as LF or as CR LF after
// Zeilenumbruch; numbers in decimal and booleans as "True"/"False", both
// unquoted; an empty text is "".
//
// Values that begin with "=", "+", "-" or "@" are written as they are,
// although a spreadsheet may take them for formulas: users import these
// files back into databases, and escaping would change their data.
class TTextExport final : public TExportFormat
{
public:
    explicit TTextExport(const TTextExportOptions &options) : m_options(options) {}
    QString caption() const override { return u"Textdatei Export"_s; }
    // Stops between two tables or rows when the progress display asks; the
    // file being written then keeps its previous content.
    TResult<TExportDone> write(TAhnenDB &db) override;

    // The file names in writing order: "person" + extension, …, "info" + extension.
    static QStringList fileNames(const QString &extension);

private:
    TResult<void> writeTable(const QString &directory, const QString &tableName, const QString &path,
                             qint64 &done, bool &stopped);

    TTextExportOptions m_options;
};

// The user's documents folder: the target until the user chooses another.
// Not the database directory, where "person.csv" would match the archive's
// pattern "Person.*".
QString defaultTextExportDirectory();

// "Text-Dateien "person.csv", "ehe.csv", "media.csv", "link.csv",
// "divers.csv", "info.csv" wurden im Verzeichnis "<directory>" erstellt."
QString textExportMessage(const QString &extension, const QString &directory);
