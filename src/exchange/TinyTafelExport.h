#pragma once
#include "exchange/ExportFormat.h"
#include "exchange/SurnameList.h"
#include "shell/Configuration.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// The surname code of Tiny Tafel files: standard Soundex (the first letter,
// then the digit classes BFPV 1, CGJKQSXZ 2, DT 3, L 4, MN 5, R 6 of the
// following letters; a letter with the class of the letter before it gives
// none, also across H and W, while a vowel or Y separates two equal classes;
// padded with "0" to four characters). Umlauts and other accented letters
// count as their base letter ("Öhler" O460), "ß" as "S", "Ł" as "L";
// characters that are not letters are left out. A name without letters
// gives "0000".
//
// Not PhoneticCode: the duplicate search keeps its own variant, which other
// programs reading Tiny Tafel files would not match.
QString tinyTafelSoundex(const QString &surname);

// Tiny Tafel 1.6 where the export's own rules leave a choice: the lines, in
// this order, each header line only when its trimmed value is not empty —
//   "N " name, "A " each address line, "T " telephone, "S " each mail line,
//   "F Kinlore 2.1", "R " each text line, "Z " the number of data lines,
//   the data lines, "W " the date of writing ("15 DEC 2026").
// Header values are trimmed and cut to 34 characters (the format keeps them
// under 35). A data line is
//   Soundex " " von ":" bis " " Name ["\" Ort (von)] ["/" Ort (bis)]
// with "????" for an empty year, and "/" and "\" inside the values written
// as "-", since they delimit the places. Windows-1252, CR LF; a character
// the code page lacks is written as "?" and counted.
//
// `rows` hold the 7 Tiny Tafel columns (Name, Soundex, von, bis, Ort (von),
// Ort (bis), Anzahl). Returns the closing message "Tiny-Tafel-Datei <path>
// wurde erstellt." (with the count of replaced characters when there were
// any), or the failure; the file is written whole or not at all.
TResult<QString> writeTinyTafelFile(const QString &path, const std::vector<QStringList> &rows,
                                    const TBenutzerSettings &researcher, const QDate &today);

// Builds the Tiny Tafel table of `list` and writes it: the command line's
// export.
class TTinyTafelExport final : public TExportFormat
{
public:
    TTinyTafelExport(const TSurnameListOptions &list, const QString &path, const TBenutzerSettings &researcher);
    QString caption() const override { return u"Tiny Tafel Export"_s; }
    TResult<TExportDone> write(TAhnenDB &db) override;

private:
    TSurnameListOptions m_list;
    QString m_path;
    TBenutzerSettings m_researcher;
};
