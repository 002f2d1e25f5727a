#pragma once
#include "shell/IniFont.h"

#include <QStringList>

#include <array>

class TIniFile;

// The seven kinds of print lists, each with a section of its own.
enum class TDruckListKind { PersonList, BaumList, Register, Fotoalbum, AllgemeineList, OFB, Person };

inline constexpr TDruckListKind kAllDruckListKinds[] = {
    TDruckListKind::PersonList, TDruckListKind::BaumList, TDruckListKind::Register,
    TDruckListKind::Fotoalbum,  TDruckListKind::AllgemeineList, TDruckListKind::OFB,
    TDruckListKind::Person};

// "DruckPersonList", "DruckBaumList", …, "DruckPerson".
QString druckListSection(TDruckListKind kind);
// The attribute codes a list prints when its section names none.
QStringList defaultDruckAttributes(TDruckListKind kind);

// The settings of one print list kind. The meaning of the general switches
// and numbers belongs to the reports that use them.
struct TDruckListOptions
{
    bool numerieren = true;
    bool drawBox = true;
    int maxGen = 10;
    int Einruecken = 4;
    TIniFont DatenFont;
    std::array<bool, 4> bools = {true, true, true, true};   // bool1 … bool4
    std::array<int, 4> ints = {1, 1, 1, 1};                 // int1 … int4
    QStringList Attribute;   // attribute codes in print order ("28", "26", …)

    // Reads the section of `kind`; Attribute0, Attribute1, … until the first
    // missing number, the defaults of the kind when there is none.
    void read(const TIniFile &file, TDruckListKind kind);
    // Erases the section of `kind` and writes it anew.
    void write(TIniFile &file, TDruckListKind kind) const;
};

// Settings shared by all printing.
struct TDruckAllgemeinOptions
{
    int AnzCopy = 1;
    bool SortCopy = true;
    int RandLinks = 10;
    int RandOben = 20;
    int RandRechts = 10;
    int RandUnten = 20;
    TIniFont kopfzeileFont;
    TIniFont fusszeileFont;

    void read(const TIniFile &file);
    void write(TIniFile &file) const;
};
