#include "shell/DruckOptions.h"
#include "store/IniFile.h"

namespace {
const QString kAllgemein = QStringLiteral("DruckAllgemein");
}

QString druckListSection(TDruckListKind kind)
{
    switch (kind) {
    case TDruckListKind::PersonList: return QStringLiteral("DruckPersonList");
    case TDruckListKind::BaumList: return QStringLiteral("DruckBaumList");
    case TDruckListKind::Register: return QStringLiteral("DruckRegister");
    case TDruckListKind::Fotoalbum: return QStringLiteral("DruckFotoalbum");
    case TDruckListKind::AllgemeineList: return QStringLiteral("DruckAllgemeineList");
    case TDruckListKind::OFB: return QStringLiteral("DruckOFB");
    case TDruckListKind::Person: return QStringLiteral("DruckPerson");
    }
    Q_UNREACHABLE();
}

QStringList defaultDruckAttributes(TDruckListKind kind)
{
    auto codes = [](std::initializer_list<int> numbers) {
        QStringList list;
        for (int n : numbers)
            list << QString::number(n);
        return list;
    };
    switch (kind) {
    case TDruckListKind::OFB: return codes({28, 26, 27, 5, 0, 101, 21});
    case TDruckListKind::Person: return codes({28, 26, 27, 24, 25, 21, 23});
    default: return codes({5, 0, 101, 21});
    }
}

void TDruckListOptions::read(const TIniFile &file, TDruckListKind kind)
{
    const QString section = druckListSection(kind);
    numerieren = file.readBool(section, QStringLiteral("numerieren"), true);
    drawBox = file.readBool(section, QStringLiteral("drawBox"), true);
    maxGen = file.readInteger(section, QStringLiteral("maxGen"), 10);
    Einruecken = file.readInteger(section, QStringLiteral("Einruecken"), 4);
    DatenFont.read(file, section, QStringLiteral("DatenFont"));
    const bool hasDetailDefault = kind == TDruckListKind::OFB || kind == TDruckListKind::Person;
    for (int i = 0; i < 4; ++i) {
        const bool def = !(i == 1 && hasDetailDefault);
        bools[i] = file.readBool(section, QStringLiteral("bool%1").arg(i + 1), def);
        ints[i] = file.readInteger(section, QStringLiteral("int%1").arg(i + 1), 1);
    }
    Attribute.clear();
    for (int i = 0;; ++i) {
        const QString key = QStringLiteral("Attribut%1").arg(i);
        if (!file.valueExists(section, key))
            break;
        Attribute << file.readString(section, key, QString());
    }
    if (Attribute.isEmpty())
        Attribute = defaultDruckAttributes(kind);
}

void TDruckListOptions::write(TIniFile &file, TDruckListKind kind) const
{
    const QString section = druckListSection(kind);
    file.eraseSection(section);
    file.writeBool(section, QStringLiteral("numerieren"), numerieren);
    file.writeBool(section, QStringLiteral("drawBox"), drawBox);
    file.writeInteger(section, QStringLiteral("maxGen"), maxGen);
    file.writeInteger(section, QStringLiteral("Einruecken"), Einruecken);
    DatenFont.write(file, section, QStringLiteral("DatenFont"));
    for (int i = 0; i < 4; ++i) {
        file.writeBool(section, QStringLiteral("bool%1").arg(i + 1), bools[i]);
        file.writeInteger(section, QStringLiteral("int%1").arg(i + 1), ints[i]);
    }
    for (int i = 0; i < Attribute.size(); ++i)
        file.writeString(section, QStringLiteral("Attribut%1").arg(i), Attribute[i]);
}

void TDruckAllgemeinOptions::read(const TIniFile &file)
{
    AnzCopy = file.readInteger(kAllgemein, QStringLiteral("AnzCopy"), 1);
    SortCopy = file.readBool(kAllgemein, QStringLiteral("SortCopy"), true);
    RandLinks = file.readInteger(kAllgemein, QStringLiteral("RandLinks"), 10);
    RandOben = file.readInteger(kAllgemein, QStringLiteral("RandOben"), 20);
    RandRechts = file.readInteger(kAllgemein, QStringLiteral("RandRechts"), 10);
    RandUnten = file.readInteger(kAllgemein, QStringLiteral("RandUnten"), 20);
    kopfzeileFont.read(file, kAllgemein, QStringLiteral("kopfzeileFont"));
    fusszeileFont.read(file, kAllgemein, QStringLiteral("fusszeileFont"));
}

void TDruckAllgemeinOptions::write(TIniFile &file) const
{
    file.writeInteger(kAllgemein, QStringLiteral("AnzCopy"), AnzCopy);
    file.writeBool(kAllgemein, QStringLiteral("SortCopy"), SortCopy);
    file.writeInteger(kAllgemein, QStringLiteral("RandLinks"), RandLinks);
    file.writeInteger(kAllgemein, QStringLiteral("RandOben"), RandOben);
    file.writeInteger(kAllgemein, QStringLiteral("RandRechts"), RandRechts);
    file.writeInteger(kAllgemein, QStringLiteral("RandUnten"), RandUnten);
    kopfzeileFont.write(file, kAllgemein, QStringLiteral("kopfzeileFont"));
    fusszeileFont.write(file, kAllgemein, QStringLiteral("fusszeileFont"));
}
