#include "shell/DeskViewM.h"

#include <QAction>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>

TDeskView::TDeskView(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("DeskView"));
    setWindowTitle(QStringLiteral("Kinlore"));
    m_mdi = new QMdiArea(this);
    setCentralWidget(m_mdi);
    createMenus();
    statusBar();
    resize(1024, 700);
}

void TDeskView::createMenus()
{
    QMenu *datei = menuBar()->addMenu(QStringLiteral("&Datei"));
    QAction *beenden = datei->addAction(QStringLiteral("&Beenden"));
    beenden->setObjectName(QStringLiteral("Beenden1"));
    connect(beenden, &QAction::triggered, this, &QWidget::close);
}

void TDeskView::setDatabasePath(const QString &path)
{
    setWindowTitle(path.isEmpty() ? QStringLiteral("Kinlore") : QStringLiteral("Kinlore - ") + path);
}
