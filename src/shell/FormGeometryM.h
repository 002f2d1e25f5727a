#pragma once
#include <QString>

class QWidget;

// Window geometry between program runs (see FormGeometry.h); named so as
// not to hide QWidget::saveGeometry in windows. `className`
// names the stored values; by default the window's own class name.
//
// saveFormGeometry writes width, height, top and left; restoreFormGeometry sets each
// of the four that is stored; restoreViewSize sets only width and height
// (person views, placed by the window system). Restoring never saves.
void saveFormGeometry(QWidget *window, const QString &className = QString());
void restoreFormGeometry(QWidget *window, const QString &className = QString());
void restoreViewSize(QWidget *window, const QString &className = QString());
