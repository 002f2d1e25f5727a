#pragma once
#include <QString>

// What the relationship search and the name translation tell the window
// while they run, and how the window stops them. The window shows the texts
// in its label `message`, steps its progress bar and lets pending events run
// in showMessage (at most every 50 ms: it is called per replacement); the
// CLI and tests use the quiet defaults.
class TRelationshipProgress
{
public:
    virtual ~TRelationshipProgress();
    // "Suche über 3 Verbindungen...", "12 Bezeichnung(en) ersetzt.", …
    // Called after each search level and after each replacement.
    virtual void showMessage(const QString &text);
    // Persons examined so far (the progress bar shows them modulo 100).
    virtual void showProgress(qint64 examined);
    // Asked right after each showMessage; true ends the search (no
    // relationship is reported) or the translation (the text so far stays).
    virtual bool stopRequested();
};
