#pragma once
#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QtMath>

// The width a line edit gives its text, as QLineEdit lays it out when it
// paints: the style's contents rectangle without the text margins and 2
// pixels on either side.
inline int lineEditTextRoom(const QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->contentsRect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    return contents.marginsRemoved(edit->textMargins()).width() - 2 * 2;
}

// The width `text` needs in the edit without scrolling: its advance and 1
// pixel for the cursor behind it.
inline int lineEditTextNeed(const QLineEdit *edit, const QString &text)
{
    return qCeil(QFontMetricsF(edit->font()).horizontalAdvance(text)) + 1;
}
