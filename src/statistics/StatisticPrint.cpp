#include "statistics/StatisticPrint.h"
#include "base/DateText.h"
#include "reports/PagePrinter.h"
#include "shell/DruckOptions.h"

using namespace Qt::StringLiterals;

QString statisticPrintTitle(const TStatisticRequest &request, const QString &startPersonText)
{
    const QStringList names = statisticNames();
    QString title = u"Kinlore-Statistik "_s + names.value(request.evaluation, names.first());
    if (request.scope != TStatScope::All)
        title += u'\n' + statisticScopeLine(request.scope, startPersonText);
    const bool from = request.gebNach != kGebNachDefault;
    const bool to = request.gebVor != kGebVorDefault;
    if (from && to)
        title += u"\n(Geburt der Personen zwischen "_s + formatGenDate(request.gebNach) + u" und "_s
            + formatGenDate(request.gebVor) + u")"_s;
    else if (from)
        title += u"\n(Geburt der Personen nach "_s + formatGenDate(request.gebNach) + u")"_s;
    else if (to)
        title += u"\n(Geburt der Personen vor "_s + formatGenDate(request.gebVor) + u")"_s;
    return title;
}

QRect statisticChartRect(const TPagePrinter &printer)
{
    const QRect page = printer.printableRect();
    return QRect(page.topLeft(), QSize(page.width(), std::min(page.width(), page.height())));
}

void composeStatisticPage(TPagePrinter &printer, const TDruckAllgemeinOptions &options, const QString &title,
                          const QImage &chart)
{
    const auto font = [](const TIniFont &f) {
        return printFont(f.Name, f.Size > 0 ? f.Size : 9, f.bold(), f.italic(), f.underline());
    };
    printer.title = title;
    printer.copies = options.AnzCopy;
    printer.collate = options.SortCopy;
    printer.headerFont = font(options.kopfzeileFont);
    printer.footerFont = font(options.fusszeileFont);
    printer.setMargins(options.RandLinks, options.RandOben * 1.5, options.RandRechts, options.RandUnten);
    printer.beginDoc();
    printer.drawImage(statisticChartRect(printer), chart);
    printer.endDoc();
}
