#pragma once

class QSplashScreen;

// Shows the splash screen (picture and "Kinlore 6.0.15", no border); it
// closes itself after three seconds.
QSplashScreen *showSplashScreen();
