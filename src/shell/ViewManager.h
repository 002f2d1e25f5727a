#pragma once
#include <QObject>

// The four kinds of person views.
enum class TViewKind : int { Nachkommenbaum = 0, Vorfahrenbaum = 1, Personendaten = 2, Ahnengrafik = 3 };

// Opens, reuses and tracks the person windows. For now it only knows which
// view kind is active (none until person windows exist); the main window
// mirrors that in its tool bar and "&Ansicht" menu.
class TViewManager : public QObject
{
    Q_OBJECT
public:
    explicit TViewManager(QObject *parent = nullptr);
    ~TViewManager() override;

    // -1 while no person view is active.
    int activeViewKind() const { return m_activeKind; }
    void setActiveViewKind(int kind);

signals:
    void activeViewChanged(int kind);

private:
    int m_activeKind = -1;
};

// The one view manager; created by the program's start-up right after the
// main window, null before.
extern TViewManager *TheViewManager;
