#pragma once
#include "relationship/FamilyGraph.h"

class TAhnenDB;

// Walks "Person.DB" and "Ehe.DB" of the open database once each, with
// cursors of its own (the access layer's cursors stay where they are).
class TAhnenGraphSource : public TFamilyGraphSource
{
public:
    explicit TAhnenGraphSource(TAhnenDB &db) : m_db(db) {}
    void forEachPerson(const std::function<void(const TGraphPerson &)> &visit) override;
    void forEachMarriage(const std::function<void(const TGraphMarriage &)> &visit) override;

private:
    TAhnenDB &m_db;
};

// The family graph of `db`, loaded on first use and loaded again whenever
// persons or marriages were written since.
const TFamilyGraph &familyGraph(TAhnenDB &db);
