#pragma once
#include <QString>
#include <QStringList>

class TConfiguration;

// The tip of the day shown after a database was opened. Option 7 holds the
// number of the tip shown last (1-based; 0 or empty: none yet), option 8
// whether tips are shown at all (default on).
const QStringList &tipsOfTheDay();

// Whether the tip window is to be shown after opening.
bool tipsEnabled(const TConfiguration &config);
void setTipsEnabled(TConfiguration &config, bool enabled);

// Advances option 7 to the next tip (after the last one, the first again)
// and returns that tip's text; "leider keine Tipps verfügbar sind." when
// there are no tips.
QString nextTip(TConfiguration &config);
