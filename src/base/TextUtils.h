#pragma once
#include <QString>

// Small text helpers shared by lists, reports and exports.

// Joining two parts; each leaves out an empty part together with its separator.
QString joinWithBlank(const QString &a, const QString &b);    // " "
QString joinWithComma(const QString &a, const QString &b);    // ", "
QString joinWithNbsp(const QString &a, const QString &b);     // "&nbsp;"
QString joinWithNewline(const QString &a, const QString &b);  // "\r\n"
// a + b when both are non-empty, else empty.
QString bothOrNothing(const QString &a, const QString &b);
// ", " + a, or empty.
QString commaPrefixed(const QString &a);
// " " + a, or empty.
QString blankPrefixed(const QString &a);

// Words are the blank-separated pieces of the trimmed text; several blanks
// in a row separate like one.
int wordCount(const QString &text);
// The n-th word (1-based); empty for n < 1 or an empty text; the last word
// for n beyond it.
QString nthWord(const QString &text, int n);
// The trimmed text up to its first blank.
QString firstWord(const QString &text);

// Capitals for display and comparison. Full Unicode case mapping, so
// "Müller" becomes "MÜLLER" and "Weiß" becomes "WEISS".
QString upperCase(const QString &text);

// `pattern` is given in capitals; `text` is put in capitals first.
// mode 0: equal, 1: text begins with pattern, 2: text contains pattern;
// any other mode never matches.
bool matchesText(const QString &pattern, const QString &text, int mode);

// Source texts: several sources separated by the source separator (option
// 28, default ";"), each with detail levels separated by the detail
// separator (option 27, default ":"). Each function takes the separator
// from the caller's cache and fills the cache from displaySettings() only when
// it is empty; the overloads without a cache read the setting every time.
//
// Counts give 0 for an empty text; a trailing separator adds no part.
// Parts are 1-based and trimmed; n = 0 (or less) and an empty text give an
// empty part, n beyond the last part gives the last part.
int sourceCount(const QString &text, QString &cachedSeparator);
int sourceCount(const QString &text);
QString sourcePart(const QString &text, int n, QString &cachedSeparator);
QString sourcePart(const QString &text, int n);
int sourceDetailCount(const QString &text, QString &cachedSeparator);
int sourceDetailCount(const QString &text);
QString sourceDetailPart(const QString &text, int n, QString &cachedSeparator);
QString sourceDetailPart(const QString &text, int n);
// How many leading detail parts of a and b are equal, case ignored.
int commonDetailDepth(const QString &a, const QString &b, QString &cachedSeparator);
int commonDetailDepth(const QString &a, const QString &b);
