#include "shell/HelpContext.h"

QString helpStartPage()
{
    return QStringLiteral("index.html");
}

QString helpPageForContext(int context)
{
    switch (context) {
    case hcDeskView:
        return QStringLiteral("hauptfenster.html");
    case hcMenus:
        return QStringLiteral("menues.html");
    case hcNewDatabase:
        return QStringLiteral("neue-datenbank.html");
    case hcChangeLogView:
        return QStringLiteral("datenaenderungsprotokoll.html");
    case hcKeywordDialog:
        return QStringLiteral("schluesselworte.html");
    case hcDatabaseInfo:
        return QStringLiteral("datenbank-info.html");
    case hcTipOfDay:
        return QStringLiteral("tipp.html");
    case hcProgramInfo:
        return QStringLiteral("programminfo.html");
    default:
        return helpStartPage();
    }
}
