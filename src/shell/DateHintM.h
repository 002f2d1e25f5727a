#pragma once
#include <QObject>

// The application's hint handler: over a date field holding a complete date
// the hint is the weekday of that date ("Sonntag" … "Samstag"), over one
// without a complete date there is none. Hints appear after 100 ms and
// vanish after 10 s. Other widgets keep their own hints.
class TDateHintFilter : public QObject
{
    Q_OBJECT
public:
    explicit TDateHintFilter(QObject *parent = nullptr);
    // The hint a date field shows for `date`; empty for none.
    static QString hintFor(const QString &date);
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Installs the hint handler and the hint delays on the application.
void installHintHandler();
