// Writes a GEDCOM file of N persons for timing the import:
//   gedcom_generate N FILE
// Couples with 2 to 6 children each; every person has a name with umlauts,
// four events with dates and places, an occupation and a note.
#include <QFile>
#include <QString>
#include <QTextStream>

#include <cstdio>
#include <random>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    // Exactly two arguments are needed; 2 is returned for wrong usage and 1 when the file cannot
    // be opened.
    if (argc != 3) {
        std::fprintf(stderr, "gedcom_generate N FILE\n");
        return 2;
    }
    // A non-numeric count gives 0, and the file then holds only header and trailer.
    const int total = std::atoi(argv[1]);
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    const QString given[] = {u"Jürgen"_s, u"Björn"_s, u"Käthe"_s, u"Günther"_s, u"Änne"_s, u"Jörg"_s,
                             u"Hans-Peter"_s, u"Maria Theresia"_s, u"Ludwig"_s, u"Renée"_s};
    const QString surnames[] = {u"Müller"_s, u"Schäfer"_s, u"Großmann"_s, u"Köhler"_s, u"Weiß"_s,
                                u"Bäcker"_s, u"Schröder"_s, u"Dürr"_s};
    const QString places[] = {u"München"_s, u"Köln"_s, u"Düsseldorf"_s, u"Nürnberg"_s, u"Lübeck"_s,
                              u"Zürich"_s, u"Görlitz"_s};
    const QString jobs[] = {u"Bäcker"_s, u"Schmied"_s, u"Müller"_s, u"Lehrerin"_s, u"Bauer"_s};
    const char *months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    // The fixed seed makes the same file for the same N.
    std::mt19937 rng(42);
    const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    // Dates read like "17 MAR 1820", days 1 to 28 only.
    const auto date = [&](int year) -> QString {
        return QString::number(1 + pick(28)) + u' ' + QString::fromLatin1(months[pick(12)]) + u' '
               + QString::number(year);
    };
    out << "0 HEAD\n1 SOUR gedcom_generate\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n";
    int person = 0;
    int family = 0;
    // Christening is dated in the birth year, death 40 to 89 years later, burial 91 years after
    // birth.
    const auto writePerson = [&](int id, bool male, int born, const QString &surname) {
        const int year = born;
        out << "0 @I" << id << "@ INDI\n1 NAME " << given[pick(10)] << " /" << surname << "/\n1 SEX "
            << (male ? 'M' : 'F') << "\n1 BIRT\n2 DATE " << date(year) << "\n2 PLAC " << places[pick(7)]
            << "\n1 CHR\n2 DATE " << date(year) << "\n2 PLAC " << places[pick(7)] << "\n1 DEAT\n2 DATE "
            << date(year + 40 + pick(50)) << "\n2 PLAC " << places[pick(7)] << "\n1 BURI\n2 DATE "
            << date(year + 91) << "\n2 PLAC " << places[pick(7)] << "\n1 OCCU " << jobs[pick(5)]
            << "\n1 NOTE Lebte lange in " << places[pick(7)] << " und arbeitete dort als "
            << jobs[pick(5)] << ".\n2 CONT Über sein Leben ist wenig bekannt.\n";
    };
    // Each pass writes husband and wife with consecutive ids, their family and its children: the
    // first pass gives I1, I2, F1 and children from I3 on.
    while (person < total) {
        const int husband = ++person;
        const int wife = ++person;
        const QString surname = surnames[pick(8)];
        const int year = 1700 + pick(250);
        writePerson(husband, true, year, surname);
        writePerson(wife, false, year + pick(5), surnames[pick(8)]);
        const int children = 2 + pick(5);
        out << "0 @F" << ++family << "@ FAM\n1 HUSB @I" << husband << "@\n1 WIFE @I" << wife
            << "@\n1 MARR\n2 DATE " << date(year + 22) << "\n2 PLAC " << places[pick(7)] << '\n';
        QList<int> kids;
        // Children stop once N persons are written, so the last family may have fewer than two.
        for (int c = 0; c < children && person < total; ++c) {
            kids << ++person;
            out << "1 CHIL @I" << person << "@\n";
        }
        // Children take the husband's surname and are born 25 to 44 years after his birth year.
        for (int kid : kids)
            writePerson(kid, pick(2) == 0, year + 25 + pick(20), surname);
    }
    // `out` is destroyed before `file`, so the stream is flushed into the file before it closes.
    out << "0 TRLR\n";
    return 0;
}
