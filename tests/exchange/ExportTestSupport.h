#pragma once
// A small database of the export tests: the tables created in a temporary
// directory, rows written straight into them (so that every column, also
// Neu and Geaendert, holds what the test says).
#include "common/ScriptedUserInterface.h"
#include "store/AhnenDB.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"
#include "store/engine/Table.h"

#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

class ExportDbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setStoreSettings(TStoreSettings());
        ASSERT_TRUE(m_dir.isValid());
        createMissingTables(m_dir.path());
        m_db = std::make_unique<TAhnenDB>(m_dir.path());
    }

    // Appends a row with `values` (column name → value); the other columns
    // keep their defaults.
    static void addRow(TTable &table, const QVariantMap &values)
    {
        table.insert();
        for (auto it = values.begin(); it != values.end(); ++it)
            table.setFieldValue(it.key(), it.value());
        table.post();
        table.flushBuffers();
    }

    QTemporaryDir m_dir;
    TScriptedUserInterface m_ui;
    std::unique_ptr<TAhnenDB> m_db;
};
