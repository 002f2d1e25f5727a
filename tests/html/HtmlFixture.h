#pragma once
// The family of the web site tests, written through the open database: six
// persons with the texts that break pages when they are not escaped, two
// marriages of one man and a marriage without wife, pictures and a PDF, a
// fact, a link. The hostile form sets every text column of the five tables
// to one text that tries to inject markup.
#include "store/AhnenDB.h"
#include "store/Person.h"
#include "store/engine/Table.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

using namespace Qt::StringLiterals;

inline const QString kHostileText = u"<x id=\"pwn\">&\"'„“ł𝔄"_s;

// A small picture of one colour, so that two pictures of one name differ.
inline bool writeFixturePicture(const QString &path, const QColor &colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "JPG");
}

inline bool writeFixtureFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline void addFixtureMedia(int owner, const QString &title, const QString &file)
{
    TMedia m;
    m.Id = owner;
    m.Title = title;
    m.File = file;
    m.insertMedia();
}

// A marriage row naming no wife: the access layer refuses to write one, but
// imports of families with one parent leave such rows.
inline void addMarriageWithoutWife(TAhnenDB &db, int mann, const GenDate &heirat)
{
    TTable &t = db.eheTable();
    t.cancelRange();
    int id = 1;
    for (t.first(); !t.eof(); t.next())
        id = std::max(id, t.asInteger(u"Id"_s) + 1);
    t.append();
    t.setFieldValue(u"Id"_s, id);
    t.setFieldValue(u"Mann"_s, mann);
    t.setFieldValue(u"Frau"_s, 0);
    t.setFieldValue(u"Heirat"_s, heirat);
    t.setFieldValue(u"HeiratZusatz"_s, 0);
    t.setFieldValue(u"Verheiratet"_s, true);
    t.post();
    t.flushBuffers();
}

// Fills the open database; media files go below `mediaDir` (the media
// directory of the database). Returns false when a media file could not be
// written.
inline bool fillHtmlFixture(TAhnenDB &db, const QString &mediaDir)
{
    const QDir media(mediaDir);
    bool ok = writeFixturePicture(media.filePath(u"a/Bild1.jpg"_s), Qt::red)
              && writeFixturePicture(media.filePath(u"b/Bild1.jpg"_s), Qt::blue)
              && writeFixturePicture(media.filePath(u"c/Foto #1 100% ü.jpg"_s), Qt::darkGreen)
              && writeFixtureFile(media.filePath(u"Urkunde 1.pdf"_s), "%PDF-1.4\n%%EOF\n");

    TPersonDetail hans;
    hans.Vorname = u"Johann \"Hans\""_s;
    hans.Nachname = u"Müller"_s;
    hans.Geschlecht = 0;
    hans.Geburt = u"1850.03.05"_s;
    hans.GeburtOrt = u"Bad Ragaz & Co"_s;
    hans.GeburtQuelle = u"KB Bern: 1850: S. 3"_s;
    hans.Quelle = u"KB Bern: 1850: S. 3"_s;
    hans.Tod = u"1920.00.00"_s;
    hans.TodZusatz = 3;
    hans.TodOrt = u"St. Gallen"_s;
    hans.Ort = u"Bern, Thun"_s;
    hans.BuergerOrt = u"Ägeri"_s;
    hans.Beruf = u"Weber"_s;
    hans.KarteiNr = u"K-1"_s;
    hans.Kommentar = {u"Erste Zeile mit <br> im Text"_s, u"Zweite Zeile"_s};
    hans.insert();

    TPersonDetail anna;
    anna.Vorname = u"Anna"_s;
    anna.Nachname = u"<unbekannt>"_s;
    anna.Geschlecht = 1;
    anna.Taufe = u"1852.07.11"_s;
    anna.TaufeOrt = u"Aarau"_s;
    anna.TaufeQuelle = u"KB Bern: 1851"_s;
    anna.Ort = u"Alpnach"_s;
    anna.insert();

    TPersonDetail child;
    child.Vorname = u"Łukasz"_s;
    child.Nachname = u"Řehoř"_s;
    child.Geschlecht = 0;
    child.Vater = hans.Id;
    child.Mutter = anna.Id;
    child.Geburt = u"1880.01.02"_s;
    child.GeburtOrt = u"Ωmega"_s;
    child.Beruf = u"Müller & Söhne"_s;
    child.Ort = u"𝔄rlesheim"_s;
    child.insert();

    TPersonDetail verena;
    verena.Vorname = u"Verena"_s;
    verena.Nachname = u"O'Brien"_s;
    verena.Geschlecht = 1;
    verena.Geburt = u"1860.00.00"_s;
    verena.Ort = u"St. Gallen"_s;
    verena.insert();

    TPersonDetail patrick;
    patrick.Vorname = u"Patrick"_s;
    patrick.Nachname = u"O'Brien"_s;
    patrick.Geschlecht = 0;
    patrick.Tod = u"1901.04.30"_s;
    patrick.Beruf = u"Müller & Söhne"_s;
    patrick.insert();

    TPersonDetail nobody;
    nobody.Vorname = u"Zoë"_s;
    nobody.Geschlecht = 2;
    nobody.insert();

    TPartner first;
    first.Mann = hans.Id;
    first.Frau = anna.Id;
    first.Heirat = u"1878.06.01"_s;
    first.HeiratOrt = u"Bern"_s;
    first.insertMarriage();
    TPartner second;
    second.Mann = hans.Id;
    second.Frau = verena.Id;
    second.Heirat = u"1890.00.00"_s;
    second.HeiratZusatz = 1;
    second.insertMarriage();
    addMarriageWithoutWife(db, patrick.Id, u"1895.00.00"_s);

    addFixtureMedia(hans.Id, u"Hans & Hof"_s, u"a/Bild1.jpg"_s);
    addFixtureMedia(hans.Id, u"Urkunde"_s, u"Urkunde 1.pdf"_s);
    addFixtureMedia(child.Id, u"Łukasz als Kind"_s, u"b/Bild1.jpg"_s);
    addFixtureMedia(child.Id, u"Foto mit Zeichen"_s, u"c/Foto #1 100% ü.jpg"_s);

    TDiverses fact;
    fact.Id = hans.Id;
    fact.Title = u"Militär"_s;
    fact.Text = u"Füsilier \"Bern\""_s;
    fact.insertDiverses();

    TLink link;
    link.Id1 = hans.Id;
    link.Id2 = patrick.Id;
    link.Text = u"Pate"_s;
    link.insertLink();
    return ok;
}

// The hostile form: two persons, parent and child, with every text column
// of persons, marriages, links, media and facts set to kHostileText (cut to
// each column's width by the store), and a media file of that name.
inline bool fillHostileFixture(TAhnenDB &, const QString &mediaDir)
{
    const QDir media(mediaDir);
    const QString &h = kHostileText;
    bool ok = writeFixtureFile(media.filePath(h), "data") && writeFixturePicture(media.filePath(h + u".jpg"_s), Qt::gray);
    auto hostilePerson = [&h](int vater, int mutter, quint8 sex) {
        TPersonDetail p;
        for (QString *field : {&p.Nachname, &p.Vorname, &p.Ort, &p.Famname, &p.BuergerOrt, &p.GeburtOrt, &p.GeburtQuelle,
                               &p.TodOrt, &p.TodQuelle, &p.TaufeOrt, &p.TaufeQuelle, &p.BestattungOrt,
                               &p.BestattungQuelle, &p.KarteiNr, &p.Ausbildung, &p.Beruf, &p.Strasse, &p.PLZ,
                               &p.AdressOrt, &p.Land, &p.Telefon, &p.Religion, &p.Quelle, &p.Todesursache})
            *field = h;
        p.Kommentar = {h, h};
        p.Geschlecht = sex;
        p.Vater = vater;
        p.Mutter = mutter;
        p.Geburt = u"1900.01.01"_s;
        p.Tod = u"1950.01.01"_s;
        p.Taufe = u"1900.01.02"_s;
        p.Bestattung = u"1950.01.03"_s;
        p.insert();
        return p.Id;
    };
    const int father = hostilePerson(0, 0, 0);
    const int mother = hostilePerson(0, 0, 1);
    const int child = hostilePerson(father, mother, 0);
    TPartner marriage;
    marriage.Mann = father;
    marriage.Frau = mother;
    marriage.Heirat = u"1925.01.01"_s;
    for (QString *field : {&marriage.HeiratOrt, &marriage.HeiratQuelle, &marriage.ScheidungOrt, &marriage.ScheidungQuelle})
        *field = h;
    marriage.Kommentar = {h};
    marriage.insertMarriage();
    TLink link;
    link.Id1 = child;
    link.Id2 = father;
    link.Text = h;
    link.insertLink();
    for (const int owner : {father, child}) {
        addFixtureMedia(owner, h, h);
        addFixtureMedia(owner, h, h + u".jpg"_s);
        TDiverses fact;
        fact.Id = owner;
        fact.Title = h;
        fact.Text = h;
        fact.Quelle = h;
        fact.insertDiverses();
    }
    return ok;
}
