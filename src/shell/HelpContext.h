#pragma once
#include <QString>

// Help by context number: windows and menus carry a number, the help shows
// the page of that number. The pages are HTML files of the help directory;
// a number without a page of its own opens the start page.
enum THelpContext : int {
    hcStart = 0,
    hcDeskView = 11,        // the main window
    hcMenus = 12,           // its menus
    hcNewDatabase = 13,
    hcChangeLogView = 14,
    hcKeywordDialog = 15,
    hcDatabaseInfo = 16,
    hcTipOfDay = 17,
    hcProgramInfo = 18,
};

QString helpStartPage();                    // "index.html"
QString helpPageForContext(int context);    // file name inside the help directory
