#pragma once
#include <QMainWindow>

class QMdiArea;

// The main window: menus, tool bar, status line and the area holding the
// child windows. It shows data; the work happens in core.
class TDeskView : public QMainWindow
{
    Q_OBJECT
public:
    explicit TDeskView(QWidget *parent = nullptr);
    // Shows which database is open in the caption ("Kinlore - <path>").
    void setDatabasePath(const QString &path);
    QMdiArea *mdiArea() const { return m_mdi; }

private:
    void createMenus();
    QMdiArea *m_mdi = nullptr;
};
