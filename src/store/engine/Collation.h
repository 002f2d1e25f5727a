#pragma once
#include <QString>
#include <QStringView>

// The collation of case-insensitive indexes.
//
// Two levels:
//   1. the texts folded to lower case without accents (ä→a, ß→ss, é→e, æ→ae …);
//   2. on a tie, the texts folded to lower case only (accents count).
// Texts equal on both levels are one key: "Müller", "MÜLLER" and "müller"
// match each other, and sort next to (after) "Muller", which is a key of its
// own. The order is a total preorder, so it is safe for a B-tree.
//
// The name is versioned: a change to the folding needs a new name, and
// tables built under the old one must be reindexed.
inline constexpr char kCollationName[] = "kinlore_de1";

// <0, 0, >0 like strcmp; operates on UTF-8 bytes as SQLite hands them over.
int compareCollated(const char *a, int aLen, const char *b, int bLen);
// The order of the collation as defined above, level 1 over both whole
// texts and then level 2; compareCollated must agree with it on every pair
// of texts (it skips what the texts share first). For tests.
int compareCollatedByLevels(const char *a, int aLen, const char *b, int bLen);
int compareCollated(QStringView a, QStringView b);

// Level-1 form of a text (lower case, accents dropped, ß→ss); used for
// prefix matching under the collation.
QString foldForCollation(QStringView text);
