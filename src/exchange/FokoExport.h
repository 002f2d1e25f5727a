#pragma once
#include "exchange/ExportFormat.h"
#include "exchange/SurnameList.h"

#include <QString>
#include <QStringList>

#include <vector>

// The FOKO record layout: 11 fields of fixed width, separated by ";", in
// Windows-1252 (the format counts bytes), lines ending with CR LF, no
// header: society 3; member number 4; name 32; confession 2; state 3;
// postal code 6; place 24; territory 3; MK and MKZ 1 + 1 written together;
// from 4; to 4 — 97 bytes a line.
//
// Each value is normalised to NFC; inside it ";" becomes "," and a line
// break a blank, so no value can shift the fields after it; then it is
// padded with blanks or cut to its width. A character the code page lacks
// is written as "?" and counted.
inline constexpr int kFokoLineBytes = 97;

// One line (without its line end) of the FOKO row `row` (the 11 table
// columns Name, Ort, von, bis, Anz, Bek, Staat, PLZ-KZ, Ter, MK, MKZ).
// `society` is the code of the "Genealogischer Verein" text, its first word.
QByteArray fokoLine(const QStringList &row, const QString &society, const QString &memberNumber,
                    TAnsiEncoder &encoder);

// Writes `rows` in their order as the FOKO file `path`. A member number
// longer than 4 characters is cut after the warning "Die Mitgliedsnummer ist
// länger als 4 Zeichen und wird gekürzt.". Returns the closing message
// "FOKO-Datei <path> wurde erstellt." (with the count of replaced
// characters when there were any), or the failure; the file is written
// whole or not at all.
TResult<QString> writeFokoFile(const QString &path, const std::vector<QStringList> &rows, const QString &gvText,
                               const QString &memberNumber);

// The values of a FOKO value list ("foko-gv.lst", "foko-bek.lst",
// "foko-staat.lst", "foko-ter.lst", "foko-mk.lst", "foko-mkz.lst") in the
// program directory: one value a line, its code the first word, then a
// description. Empty lines are left out. A missing file gives its error
// text "Die Datei "…" konnte nicht gelesen werden.".
TResult<QStringList> fokoValueList(const QString &fileName);

// Builds the FOKO table of `list` and writes it: the command line's export.
class TFokoExport final : public TExportFormat
{
public:
    TFokoExport(const TSurnameListOptions &list, const QString &path, const QString &gvText,
                const QString &memberNumber);
    QString caption() const override { return u"FOKO Export"_s; }
    TResult<TExportDone> write(TAhnenDB &db) override;

private:
    TSurnameListOptions m_list;
    QString m_path;
    QString m_gv;
    QString m_mnr;
};
