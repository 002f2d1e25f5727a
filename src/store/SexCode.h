#pragma once
#include <QString>

// Sex in memory: 0 male, 1 female, 2 unknown. In "Person.DB" it is the
// one-letter column Geschlecht.

// "M"/"m" → 0; "F"/"f"/"W"/"w" → 1; anything else, the empty text included → 2
quint8 sexFromText(const QString &text);
// 0 → "M", 1 → "F", anything else → "U"
QString sexToText(quint8 sex);
