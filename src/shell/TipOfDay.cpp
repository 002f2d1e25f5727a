/*
 * Holds the fixed tip list and reads and writes the two configuration options behind the tip
 * window: the 1-based number of the last tip shown, and the on/off switch, which defaults to on.
 * nextTip wraps the stored number around the list and saves it before returning the text.
 */
#include "shell/TipOfDay.h"
#include "shell/Configuration.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kOptionLastTip = 7;
constexpr int kOptionShowTips = 8;
} // namespace

const QStringList &tipsOfTheDay()
{
    // A function-local static, built on the first call and returned by reference after that.
    static const QStringList tips = {
        u"Sie nun auch nur einen Teil der Datenbank als GEDCOM-Datei exportieren können?"_s,
        u"Sie webfähige Dokumentationen über das Menü HTML/Web erstellen können? "
                       "Diese Dokumentationen können Sie auch ausdrucken."_s,
        u"Sie in der Ahnengrafik mit der rechten Maustaste Bilder und Text hinzufügen "
                       "und verändern können?"_s,
        u"Sie in der Ahnengrafik auch Tauf- und Bestattungsdatum anzeigen lassen können, "
                       "wenn Geburts- oder Todesdatum nicht bekannt sind?"_s,
        u"Sie die Ahnengrafik mit der rechten Maustaste als Datei speichern können, und "
                       "diese später über das Hauptmenü Ansicht->Ahnengrafikdatei wieder laden können?"_s,
        u"Sie in der Ahnengrafik ganze Personenbäume verschieben können, wenn Sie die "
                       "Umschalttaste während dem Verschieben gedrückt halten?"_s,
    };
    return tips;
}

bool tipsEnabled(const TConfiguration &config)
{
    return config.optionBool(kOptionShowTips, true);
}

void setTipsEnabled(TConfiguration &config, bool enabled)
{
    config.setOptionBool(kOptionShowTips, enabled);
}

QString nextTip(TConfiguration &config)
{
    const QStringList &tips = tipsOfTheDay();
    // Numbers outside 1..size restart at 1. With six tips, a stored 6 gives 7, which becomes 1. A
    // stored 0 (none yet) gives 1, and a stored -5 gives -4, which also becomes 1.
    int number = config.optionInt(kOptionLastTip, 0) + 1;
    if (number < 1 || number > tips.size())
        number = 1;
    // Written before the empty check, so option 7 is set to 1 even when there are no tips.
    config.setOptionInt(kOptionLastTip, number);
    if (tips.isEmpty())
        return u"leider keine Tipps verfügbar sind."_s;
    // The option counts from 1; the list index counts from 0.
    return tips[number - 1];
}
