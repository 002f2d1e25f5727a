/*
 * Maps each print list kind to its section and default attribute codes, and reads and writes
 * TDruckListOptions and TDruckAllgemeinOptions through TIniFile. Each list kind keeps its options
 * in the section druckListSection names, while the shared printing options all sit in the one
 * "DruckAllgemein" section. read gives every field a fallback, so a missing section yields the
 * struct's own defaults, apart from bool2 for OFB and Person.
 */
#include "shell/DruckOptions.h"
#include "base/IniFile.h"

using namespace Qt::StringLiterals;

namespace {
const QString kAllgemein = u"DruckAllgemein"_s;
}

QString druckListSection(TDruckListKind kind)
{
    switch (kind) {
    case TDruckListKind::PersonList: return u"DruckPersonList"_s;
    case TDruckListKind::BaumList: return u"DruckBaumList"_s;
    case TDruckListKind::Register: return u"DruckRegister"_s;
    case TDruckListKind::Fotoalbum: return u"DruckFotoalbum"_s;
    case TDruckListKind::AllgemeineList: return u"DruckAllgemeineList"_s;
    case TDruckListKind::OFB: return u"DruckOFB"_s;
    case TDruckListKind::Person: return u"DruckPerson"_s;
    }
    // All seven enumerators return inside the switch, so only a value outside the enum gets here.
    Q_UNREACHABLE();
}

QStringList defaultDruckAttributes(TDruckListKind kind)
{
    // Turns the numbers into the decimal strings Attribute holds, e.g. {5, 0} gives "5", "0".
    auto codes = [](std::initializer_list<int> numbers) {
        QStringList list;
        for (int n : numbers)
            list << QString::number(n);
        return list;
    };
    // OFB and Person get seven codes each; the other five kinds share the same four.
    switch (kind) {
    case TDruckListKind::OFB: return codes({28, 26, 27, 5, 0, 101, 21});
    case TDruckListKind::Person: return codes({28, 26, 27, 24, 25, 21, 23});
    default: return codes({5, 0, 101, 21});
    }
}

void TDruckListOptions::read(const TIniFile &file, TDruckListKind kind)
{
    const QString section = druckListSection(kind);
    numerieren = file.readBool(section, u"numerieren"_s, true);
    drawBox = file.readBool(section, u"drawBox"_s, true);
    maxGen = file.readInteger(section, u"maxGen"_s, 10);
    Einruecken = file.readInteger(section, u"Einruecken"_s, 4);
    DatenFont.read(file, section, u"DatenFont"_s);
    // For OFB and Person only, bool2 (i == 1) defaults to false; every other switch defaults to
    // true and every int to 1.
    const bool hasDetailDefault = kind == TDruckListKind::OFB || kind == TDruckListKind::Person;
    for (int i = 0; i < 4; ++i) {
        const bool def = !(i == 1 && hasDetailDefault);
        bools[i] = file.readBool(section, u"bool%1"_s.arg(i + 1), def);
        ints[i] = file.readInteger(section, u"int%1"_s.arg(i + 1), 1);
    }
    Attribute.clear();
    // Keys are read as Attribut0, Attribut1, … and the first missing index ends the list, so with
    // Attribut0 and Attribut2 stored only Attribut0 is read. A stored empty value still counts as
    // present.
    for (int i = 0;; ++i) {
        const QString key = u"Attribut%1"_s.arg(i);
        if (!file.valueExists(section, key))
            break;
        Attribute << file.readString(section, key, QString());
    }
    // Only a section with no Attribut0 at all falls back to the defaults of the kind.
    if (Attribute.isEmpty())
        Attribute = defaultDruckAttributes(kind);
}

void TDruckListOptions::write(TIniFile &file, TDruckListKind kind) const
{
    const QString section = druckListSection(kind);
    // Erasing first removes keys that a longer earlier list left behind; without it a shorter list
    // would be read back with its old tail. An empty Attribute writes no Attribut key, so the next
    // read returns the defaults.
    file.eraseSection(section);
    file.writeBool(section, u"numerieren"_s, numerieren);
    file.writeBool(section, u"drawBox"_s, drawBox);
    file.writeInteger(section, u"maxGen"_s, maxGen);
    file.writeInteger(section, u"Einruecken"_s, Einruecken);
    DatenFont.write(file, section, u"DatenFont"_s);
    for (int i = 0; i < 4; ++i) {
        file.writeBool(section, u"bool%1"_s.arg(i + 1), bools[i]);
        file.writeInteger(section, u"int%1"_s.arg(i + 1), ints[i]);
    }
    for (int i = 0; i < Attribute.size(); ++i)
        file.writeString(section, u"Attribut%1"_s.arg(i), Attribute[i]);
}

void TDruckAllgemeinOptions::read(const TIniFile &file)
{
    // The shared section is neither erased nor collected by index; each key is read on its own
    // with its own default.
    AnzCopy = file.readInteger(kAllgemein, u"AnzCopy"_s, 1);
    SortCopy = file.readBool(kAllgemein, u"SortCopy"_s, true);
    RandLinks = file.readInteger(kAllgemein, u"RandLinks"_s, 10);
    RandOben = file.readInteger(kAllgemein, u"RandOben"_s, 20);
    RandRechts = file.readInteger(kAllgemein, u"RandRechts"_s, 10);
    RandUnten = file.readInteger(kAllgemein, u"RandUnten"_s, 20);
    kopfzeileFont.read(file, kAllgemein, u"kopfzeileFont"_s);
    fusszeileFont.read(file, kAllgemein, u"fusszeileFont"_s);
}

void TDruckAllgemeinOptions::write(TIniFile &file) const
{
    file.writeInteger(kAllgemein, u"AnzCopy"_s, AnzCopy);
    file.writeBool(kAllgemein, u"SortCopy"_s, SortCopy);
    file.writeInteger(kAllgemein, u"RandLinks"_s, RandLinks);
    file.writeInteger(kAllgemein, u"RandOben"_s, RandOben);
    file.writeInteger(kAllgemein, u"RandRechts"_s, RandRechts);
    file.writeInteger(kAllgemein, u"RandUnten"_s, RandUnten);
    kopfzeileFont.write(file, kAllgemein, u"kopfzeileFont"_s);
    fusszeileFont.write(file, kAllgemein, u"fusszeileFont"_s);
}
