// Writes a GEDCOM file for timing the tree lists:
//   tree_gedcom_generate descendants N FILE   person @I1@ with N descendants
//                                             (couples with 3 children each)
//   tree_gedcom_generate ancestors G FILE     person @I1@ with G complete
//                                             generations (2^G − 1 persons)
//   tree_gedcom_generate cycle N FILE         a father line @I1@ … @I<N>@ whose
//                                             last father is @I1@ again, as a
//                                             damaged file may have it
// Each person has a birth with date and place, an occupation and a note, so
// that a block is two or three lines as in real data.
#include <QFile>
#include <QString>
#include <QTextStream>

#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

void writePerson(QTextStream &out, int id, bool male, int famc, int fams)
{
    out << u"0 @I"_s << id << u"@ INDI\n1 NAME "_s << (male ? u"Hans"_s : u"Anna"_s) << u' ' << id
        << u" /Müller/\n1 SEX "_s << (male ? u'M' : u'F') << u"\n1 BIRT\n2 DATE "_s << (1 + id % 28) << u" MAR "_s
        << (1500 + id % 400) << u"\n2 PLAC Bäretswil\n1 OCCU Weber\n1 NOTE Lebte auf dem Hof im Grund.\n"_s;
    if (famc > 0)
        out << u"1 FAMC @F"_s << famc << u"@\n"_s;
    if (fams > 0)
        out << u"1 FAMS @F"_s << fams << u"@\n"_s;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4
        || (std::strcmp(argv[1], "descendants") != 0 && std::strcmp(argv[1], "ancestors") != 0
            && std::strcmp(argv[1], "cycle") != 0)) {
        std::fprintf(stderr, "tree_gedcom_generate descendants|ancestors|cycle N FILE\n");
        return 2;
    }
    const bool descendants = std::strcmp(argv[1], "descendants") == 0;
    const bool cycle = std::strcmp(argv[1], "cycle") == 0;
    const int n = std::atoi(argv[2]);
    QFile file(QString::fromLocal8Bit(argv[3]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out << u"0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n"_s;
    QString families;
    QTextStream fam(&families);
    if (cycle) {
        // Person k is the only child of the family k + 1 (of N: 1), whose
        // father is person k + 1 (person 1 for the last).
        for (int k = 1; k <= n; ++k) {
            const int fams = k == 1 ? 1 : k;
            writePerson(out, k, true, k % n + 1, fams);
            fam << u"0 @F"_s << k << u"@ FAM\n1 HUSB @I"_s << k << u"@\n1 CHIL @I"_s << (k == 1 ? n : k - 1)
                << u"@\n"_s;
        }
    } else if (descendants) {
        // Descendant k (1-based, breadth first) has the children 3k−1, 3k,
        // 3k+1 with a spouse n + k, in the family k.
        for (int k = 1; k <= n; ++k) {
            const bool hasChildren = 3 * k - 1 <= n;
            const int famc = k == 1 ? 0 : (k + 1) / 3;
            writePerson(out, k, k % 2 == 1, famc, hasChildren ? k : 0);
            if (!hasChildren)
                continue;
            writePerson(out, n + k, k % 2 == 0, 0, k);
            fam << u"0 @F"_s << k << u"@ FAM\n1 "_s << (k % 2 == 1 ? u"HUSB"_s : u"WIFE"_s) << u" @I"_s << k
                << u"@\n1 "_s << (k % 2 == 1 ? u"WIFE"_s : u"HUSB"_s) << u" @I"_s << n + k << u"@\n"_s;
            for (int c = 3 * k - 1; c <= qMin(3 * k + 1, n); ++c)
                fam << u"1 CHIL @I"_s << c << u"@\n"_s;
        }
    } else {
        // Ancestor k has the father 2k and the mother 2k+1 in the family k.
        const int count = (1 << n) - 1;
        for (int k = 1; k <= count; ++k) {
            const bool hasParents = 2 * k + 1 <= count;
            writePerson(out, k, k == 1 || k % 2 == 0, hasParents ? k : 0, k > 1 ? k / 2 : 0);
            if (hasParents)
                fam << u"0 @F"_s << k << u"@ FAM\n1 HUSB @I"_s << 2 * k << u"@\n1 WIFE @I"_s << 2 * k + 1
                    << u"@\n1 CHIL @I"_s << k << u"@\n"_s;
        }
    }
    fam.flush();
    out << families << u"0 TRLR\n"_s;
    return out.status() == QTextStream::Ok && file.flush() ? 0 : 1;
}
