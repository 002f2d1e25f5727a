#pragma once
#include "base/GenDate.h"

#include <QString>
#include <QStringList>

// Where a keyword of "key.DB" was taken from (column keytype).
enum TKeyType : int {
    ktKarteiNr = 0, ktId = 1, ktVorname = 2, ktNachname = 3, ktFamname = 4, ktOrt = 5,
    ktBuergerOrt = 6, ktGeburtOrt = 7, ktTodOrt = 8, ktTaufeOrt = 9, ktBestattungOrt = 10,
    ktAdressOrt = 11, ktLand = 12, ktBeruf = 13, ktAusbildung = 14, ktTodesursache = 15,
    ktQuelle = 16, ktBestattungQuelle = 17, ktTaufeQuelle = 18, ktTodQuelle = 19,
    ktGeburtQuelle = 20, ktGeburt = 21, ktTaufe = 22, ktTod = 23, ktBestattung = 24,
    ktScheidung = 25, ktHeirat = 26, ktScheidungOrt = 27, ktHeiratOrt = 28,
    ktScheidungQuelle = 29, ktHeiratQuelle = 30, ktDiverses = 31,
};

// The words of a text as the keyword index takes them: maximal runs without
// a separator (blank and , ; _ - " < > ! ? ( ) * [ ] ' :), in text order,
// duplicates kept. A full stop is no separator ("J." is a word).
QStringList keywordWords(const QString &text);
