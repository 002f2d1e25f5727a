#pragma once
#include <QCollatorSortKey>
#include <QString>

// The order of sorted text lists (registers, person lists): German locale
// order with case ignored, so "müller" and "Müller" are equal and "Ärzte"
// sorts between "Apfel" and "Bauer". Keys are computed once per text, so
// comparing them is cheap.
QCollatorSortKey textSortKey(const QString &text);
// <0, 0, >0 in that order.
int compareText(const QString &a, const QString &b);

struct TTextKeyLess
{
    bool operator()(const QCollatorSortKey &a, const QCollatorSortKey &b) const
    {
        return a.compare(b) < 0;
    }
};
