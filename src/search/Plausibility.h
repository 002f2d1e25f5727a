#pragma once
#include "base/GenDate.h"
#include "base/Result.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class TAhnenDB;
class TFamilySnapshot;

// What the check looks at: the two check boxes of the window.
struct TPlausiOptions
{
    bool dates = true;    // "Datumsangaben prüfen"
    bool loops = false;   // "Zirkuläre Kind-Elternbeziehungen prüfen"
};

// One finding: the person concerned and the message text (without the
// person's identText).
struct TPlausiFinding
{
    int id = 0;
    QString text;
    bool operator==(const TPlausiFinding &o) const { return id == o.id && text == o.text; }
};

struct TPlausiResult
{
    std::vector<TPlausiFinding> findings;   // by person Id, per person in row order
    // Persons whose year-based rows (3, 12–15) were skipped because a year
    // they need is not a number; ascending.
    std::vector<int> badYearIds;
    bool stopped = false;   // the user stopped the run; findings so far stay
};

// The ancestor depth the loop check searches.
inline constexpr int kPlausiLoopDepth = 8;

// The year part of a date as the check reads it (genDateYear): blanks
// around it allowed, an empty part is 0; nullopt when it is not a number.
std::optional<int> plausiYear(const GenDate &date);

// Called per finding as it is found; and every so many persons with the
// number done, false stops the run.
using TPlausiFindingSink = std::function<void(const TPlausiFinding &)>;
using TPlausiProgress = std::function<bool(qint64 done, qint64 total)>;

// The check on a snapshot read with marriages, person by person in Id
// order. Per person the date rows 1–15 (rows 8–11 per marriage in the order
// of its partners), then the loop check.
//
// Loops: the persons on a cycle of parent links are found once (Tarjan's
// strongly connected components, iteratively); the search of the Part — the
// person's own Id among its ancestors up to 8 generations, depth first,
// father's line before mother's — runs only for them and only through
// ancestors in the person's own component, since no other ancestor leads
// back to the person. Its result is the same as that of the search over
// every person (see naiveLoopPath).
TPlausiResult checkPlausibility(const TFamilySnapshot &snapshot, const TPlausiOptions &options,
                                const TPlausiFindingSink &sink = {}, const TPlausiProgress &progress = {});

// The loop search of the Part for person `index`, through every ancestor:
// "Vater->Mutter->Vater" or empty. The reference for tests.
QString naiveLoopPath(const TFamilySnapshot &snapshot, int index, int depth = kPlausiLoopDepth);

// The check as the Part describes it, through the access layer: every
// person by TPersonIterator as a TPersonDetail, its partners, father and
// mother read as records, the loop search reading each ancestor. The same
// findings as checkPlausibility; slow (for tests and the benchmark's
// contrast).
TPlausiResult naivePlausibility(TAhnenDB &db, const TPlausiOptions &options);

// " Plausibilitätsfehler gefunden." after the count.
QString plausiCountText(qint64 count);
// A list line: identText + ": " + message.
QString plausiLine(const QString &identText, const QString &message);

// One run over the open database: snapshot with progress "Plausibilitätsprüfung",
// the check, the message lines (identTexts through `personText`) and one
// log line per person with a skipped year. Stop requests come through
// userInterface()'s progress.
class TPlausibilityCheck
{
public:
    using TLineSink = std::function<void(int id, const QString &line)>;
    TPlausiResult run(const QString &databaseDirectory, const TPlausiOptions &options,
                      const std::function<QString(int)> &personText, const TLineSink &lineSink = {});
    // The log line of a person whose years were skipped.
    static QString badYearText(int id);
};

// The list as a text file: the lines as they stand, one per line, UTF-8,
// through TSafeFile (an old file stays untouched on failure).
TResult<void> writePlausiFile(const QString &path, const QStringList &lines);
