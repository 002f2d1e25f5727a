/*
 * Paints the splash picture in code and shows it in a frameless, stay-on-top QSplashScreen. A
 * single-shot timer tied to the splash closes it and then deletes it after kSplashMs.
 * showSplashScreen hands the pointer back right away, but the timer decides its lifetime, so
 * callers must not use the pointer once the three seconds have passed.
 */
#include "shell/SplashScreenM.h"

#include <QApplication>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QSplashScreen>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSplashMs = 3000;

// Builds the 420×220 picture: a vertical light gradient, a green frame, the program icon at
// 128×128 on the left, and two text lines to its right (30 px bold, 15 px normal).
QPixmap splashPicture()
{
    QPixmap pixmap(420, 220);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, 220);
    background.setColorAt(0, QColor(0xf4, 0xec, 0xd8));
    background.setColorAt(1, QColor(0xe0, 0xd2, 0xb0));
    p.fillRect(pixmap.rect(), background);
    p.setPen(QPen(QColor(0x2c, 0x6a, 0x3a), 3));
    // The frame rectangle is shrunk slightly so the 3-pixel pen is not cut off at the pixmap's
    // right and bottom edges.
    p.drawRect(pixmap.rect().adjusted(1, 1, -2, -2));
    p.drawPixmap(28, 46, QIcon(u":/icons/kinlore.png"_s).pixmap(128, 128));
    QFont font = QApplication::font();
    font.setPixelSize(30);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x1f, 0x4d, 0x2a));
    p.drawText(QRect(170, 70, 240, 40), Qt::AlignLeft | Qt::AlignVCenter, u"Kinlore 6.0.15"_s);
    font.setPixelSize(15);
    font.setBold(false);
    p.setFont(font);
    p.drawText(QRect(172, 112, 240, 30), Qt::AlignLeft | Qt::AlignVCenter, u"Familienforschung"_s);
    return pixmap;
}

} // namespace

QSplashScreen *showSplashScreen()
{
    auto *splash = new QSplashScreen(splashPicture(), Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    splash->setObjectName(u"SplashScreen"_s);
    splash->show();
    // With splash as the context object, the lambda is dropped if the splash is destroyed before
    // the timer fires.
    QTimer::singleShot(kSplashMs, splash, [splash] {
        splash->close();
        // deleteLater frees the splash once control is back in the event loop, after close() has
        // hidden it.
        splash->deleteLater();
    });
    return splash;
}
