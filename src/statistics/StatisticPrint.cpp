/*
 * Lays out the printed page of a statistic. It builds the title lines from the request, sets the
 * printer up from the general print options, and places the chart image on the page.
 * composeStatisticPage expects a printer already prepared by setUpStatisticPrinter and a title
 * from statisticPrintTitle. The caller renders the chart for statisticChartRect with the same
 * title line count that composeStatisticPage passes, so the image fits its rectangle.
 */
#include "statistics/StatisticPrint.h"
#include "base/DateText.h"
#include "reports/PagePrinter.h"
#include "shell/DruckOptions.h"

using namespace Qt::StringLiterals;

QStringList statisticPrintTitle(const TStatisticRequest &request, const QString &startPersonText)
{
    const QStringList names = statisticNames();
    // `value` falls back to the first name for an out-of-range evaluation, just as
    // TStatisticType::create falls back to evaluation 0.
    QStringList title = {u"Kinlore-Statistik "_s + names.value(request.evaluation, names.first())};
    if (request.scope != TStatScope::All)
        title << statisticScopeLine(request.scope, startPersonText);
    // Only bounds that differ from their defaults are printed, so a default range adds no line.
    const bool from = request.gebNach != kGebNachDefault;
    const bool to = request.gebVor != kGebVorDefault;
    if (from && to)
        title << u"(Geburt der Personen zwischen "_s + formatGenDate(request.gebNach) + u" und "_s
                + formatGenDate(request.gebVor) + u")"_s;
    else if (from)
        title << u"(Geburt der Personen nach "_s + formatGenDate(request.gebNach) + u")"_s;
    else if (to)
        title << u"(Geburt der Personen vor "_s + formatGenDate(request.gebVor) + u")"_s;
    return title;
}

void setUpStatisticPrinter(TPagePrinter &printer, const TDruckAllgemeinOptions &options)
{
    const auto font = [](const TIniFont &f) {
        // A font size of 0 or less falls back to 9 points.
        return printFont(f.Name, f.Size > 0 ? f.Size : 9, f.bold(), f.italic(), f.underline());
    };
    printer.copies = options.AnzCopy;
    printer.collate = options.SortCopy;
    printer.headerFont = font(options.kopfzeileFont);
    printer.footerFont = font(options.fusszeileFont);
    printer.setMargins(options.RandLinks, options.RandOben * 1.5, options.RandRechts, options.RandUnten);
}

QRect statisticChartRect(const TPagePrinter &printer, int titleLines)
{
    const QRect page = printer.printableRect();
    // The first title line goes to the page header, so the body skips titleLines − 1 lines: with 3
    // title lines the chart starts 2 line heights below the printable top; with 0 or 1 it starts
    // at the top.
    const int top = page.top() + std::max(0, titleLines - 1) * printer.lineHeight();
    // The chart is never taller than it is wide and never runs past the bottom of the printable
    // rect.
    const int height = std::min(page.width(), page.bottom() - top);
    return QRect(page.left(), top, page.width(), height);
}

void composeStatisticPage(TPagePrinter &printer, const QStringList &title, const QImage &chart)
{
    printer.title = title.value(0);
    printer.beginDoc();
    printer.setFont(printer.headerFont);
    const QRect page = printer.printableRect();
    for (int i = 1; i < title.size(); ++i)
        printer.drawText(page.left(), page.top() + (i - 1) * printer.lineHeight(), title[i]);
    printer.drawImage(statisticChartRect(printer, int(title.size())), chart);
    printer.endDoc();
}
