#include "controls/DateEntry.h"

#include "base/DateText.h"

using namespace Qt::StringLiterals;

QString dateEditText(const GenDate &stored)
{
    const GenDate d = normalizeGenDate(stored).leftJustified(10, u' ');
    return d.mid(8, 2) + u'.' + d.mid(5, 2) + u'.' + d.mid(0, 4);
}

std::optional<GenDate> storedDateFromEditText(const QString &editText)
{
    if (editText.size() < 10)
        return std::nullopt;
    QString text = editText.left(10);
    for (QChar &c : text) {
        if (c == u' ')
            c = u'0';
    }
    for (int i = 0; i < 10; ++i) {
        const bool separator = i == 2 || i == 5;
        // Only ASCII digits: QChar::isDigit would let other scripts' digits through.
        const bool ok = separator ? text[i] == u'.' : (text[i] >= u'0' && text[i] <= u'9');
        if (!ok)
            return std::nullopt;
    }
    const int day = QStringView(text).mid(0, 2).toInt();
    const int month = QStringView(text).mid(3, 2).toInt();
    if (day >= 32 || month >= 13)
        return std::nullopt;
    return text.mid(6, 4) + u'.' + text.mid(3, 2) + u'.' + text.mid(0, 2);
}

QString dateDisplayText(const GenDate &stored)
{
    const GenDate d = normalizeGenDate(stored);
    // The field always shows a day as dd.mm.yyyy, whatever the display
    // settings say about month names in texts.
    if (d.mid(8, 2) != u"00" && d.size() == 10)
        return dateEditText(d);
    return formatGenDate(d);
}

QString invalidDateMessage()
{
    return u"Es wurde ein ungültiger Datumswert eingegeben!\n\n"
           u"Das gültige Format ist tt.mm.jjjj, wobei\n"
           u"tt zwischen 00 und 31, mm zwischen 00 und 12 und\n"
           u"jjjj zwischen 0000 und 9999 liegen muss."_s;
}
