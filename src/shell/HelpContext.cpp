/*
 * Maps help context numbers to page file names inside the help directory, with the start page as
 * the fallback.
 */
#include "shell/HelpContext.h"

using namespace Qt::StringLiterals;

QString helpStartPage()
{
    return u"index.html"_s;
}

QString helpPageForContext(int context)
{
    // hcStart and any number without its own case, known or not, fall to the default and get the
    // start page.
    switch (context) {
    case hcDeskView:
        return u"hauptfenster.html"_s;
    case hcMenus:
        return u"menues.html"_s;
    case hcNewDatabase:
        return u"neue-datenbank.html"_s;
    case hcChangeLogView:
        return u"datenaenderungsprotokoll.html"_s;
    case hcKeywordDialog:
        return u"schluesselworte.html"_s;
    case hcDatabaseInfo:
        return u"datenbank-info.html"_s;
    case hcTipOfDay:
        return u"tipp.html"_s;
    case hcProgramInfo:
        return u"programminfo.html"_s;
    default:
        return helpStartPage();
    }
}
