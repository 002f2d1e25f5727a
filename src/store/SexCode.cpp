/*
 * Maps the one-letter sex text to 0, 1 or 2 and back; reading also accepts lowercase and "W",
 * while writing gives only "M", "F" or "U".
 */
#include "store/SexCode.h"

using namespace Qt::StringLiterals;

quint8 sexFromText(const QString &text)
{
    if (text.size() != 1)
        return 2;
    switch (text.at(0).unicode()) {
    case u'M':
    case u'm':
        return 0;
    case u'F':
    case u'f':
    case u'W':
    case u'w':
        return 1;
    default:
        return 2;
    }
}

QString sexToText(quint8 sex)
{
    switch (sex) {
    case 0: return u"M"_s;
    case 1: return u"F"_s;
    default: return u"U"_s;
    }
}
