#pragma once
#include <QString>

class QWidget;

// Window geometry between program runs (see FormGeometry.h). `className`
// names the stored values; by default the window's own class name.
//
// saveGeometry writes width, height, top and left; restoreGeometry sets each
// of the four that is stored; restoreViewSize sets only width and height
// (person views, placed by the window system). Restoring never saves.
void saveGeometry(QWidget *window, const QString &className = QString());
void restoreGeometry(QWidget *window, const QString &className = QString());
void restoreViewSize(QWidget *window, const QString &className = QString());
