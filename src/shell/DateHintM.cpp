/*
 * Replaces tooltips over date fields with the weekday of their date. An application-wide event
 * filter does this, and a proxy style set on the whole application shortens the tooltip wake-up
 * delay. installHintHandler must run with a QApplication present. Tooltip events for widgets that
 * are not date fields pass through the filter untouched.
 */
#include "shell/DateHintM.h"
#include "controls/DakoComp.h"
#include "base/GenDate.h"

#include <QApplication>
#include <QHelpEvent>
#include <QProxyStyle>
#include <QToolTip>

namespace {

constexpr int kHintShowMs = 100;
constexpr int kHintHideMs = 10000;

class THintDelayStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // Only the wake-up delay changes; every other hint comes from the underlying style.
        if (hint == SH_ToolTip_WakeUpDelay)
            return kHintShowMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

TDateHintFilter::TDateHintFilter(QObject *parent) : QObject(parent) {}

QString TDateHintFilter::hintFor(const QString &date)
{
    return isValidGenDate(date) ? weekdayName(date) : QString();
}

bool TDateHintFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return false;
    auto *field = qobject_cast<TRDatum *>(watched);
    if (!field)
        return false;
    const QString hint = hintFor(field->datum());
    const auto *help = static_cast<QHelpEvent *>(event);
    // Returning true below also for an empty hint suppresses the field's own tooltip, so a field
    // without a complete date shows nothing.
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), hint, field, QRect(), kHintHideMs);
    return true;
}

void installHintHandler()
{
    QApplication::setStyle(new THintDelayStyle);
    qApp->installEventFilter(new TDateHintFilter(qApp));
}
