#pragma once
#include "common/TestSupport.h"
#include "reports/AttrPrinter.h"
#include "reports/PagePrinter.h"
#include "store/AhnenDB.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A fresh database of the eight tables, open as the record store.
class ReportDbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setStoreSettings(TStoreSettings());
        createMissingTables(m_dir.path());
        m_db = std::make_unique<TAhnenDB>(m_dir.path());
    }
    void TearDown() override
    {
        m_db.reset();
        setStoreSettings(TStoreSettings());
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TAhnenDB> m_db;
};

// A host for the text engine: one print area on an open document; a new
// page resets the area to the same rectangle and is counted.
class TTestHost : public TAttrPrinterHost
{
public:
    TTestHost(int left, int top, int right, int bottom) : m_left(left), m_top(top), m_right(right), m_bottom(bottom)
    {
        m_printer.headerFormat.clear();   // only the engine's runs on the pages
        m_printer.footerFormat.clear();
        m_printer.beginDoc();
        m_printer.setFont(printFont(u"Arial"_s, 9));
    }
    TPagePrinter &printer() override { return m_printer; }
    void newPage(TPrintArea &area) override
    {
        ++pagesStarted;
        m_printer.newPage();
        area.x = m_left;
        area.top = m_top;
        area.bottom = m_bottom;
    }
    TPrintArea area() const
    {
        TPrintArea a;
        a.left = a.x = m_left;
        a.top = m_top;
        a.right = m_right;
        a.bottom = m_bottom;
        return a;
    }

    int pagesStarted = 0;

private:
    TPagePrinter m_printer;
    int m_left, m_top, m_right, m_bottom;
};

// The runs of a page as "text" (bold runs "*text"), "|" between runs on a
// line and "/" where a new line starts.
inline QString runsText(const TPagePrinter &printer, int page, int fromY = -1)
{
    QString out;
    int lastY = -1;
    for (const TTextRun &run : printer.textRuns(page)) {
        if (run.y < fromY)
            continue;
        if (lastY >= 0)
            out += run.y == lastY ? u"|"_s : u"/"_s;
        lastY = run.y;
        out += (run.bold ? u"*"_s : QString()) + run.text;
    }
    return out;
}
