#pragma once
#include <QApplication>

class QTranslator;

// The application object of the program. An exception that escapes an event
// handler (a table that could not be written while a window saved, a file
// that vanished) would otherwise end the program with every open window and
// its unsaved edits: here it is shown to the user as an error box, and the
// event counts as not handled. The failed row write itself changes nothing
// (the engine writes a row in one statement); the windows keep their edits.
class TKinloreApplication : public QApplication
{
public:
    TKinloreApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The text shown for an exception that escaped an event handler.
    static QString errorText(const std::exception &e);

    // German for Qt's own texts (the qtbase translations of the Debian
    // package qt6-translations-l10n) and German (Germany) as Qt's default
    // locale, so that file dialogs and calendars name months and buttons in
    // German. False when the translations are not installed; the program
    // then runs with Qt's English texts.
    bool installGermanTexts();

private:
    QTranslator *m_qtTexts = nullptr;
    bool m_reporting = false;   // an error box is open: further errors go to the log only
};
