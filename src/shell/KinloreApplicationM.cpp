/*
 * Wraps every event delivery in a catch for std::exception, turns the exception into a German
 * message chosen by its type, logs it and shows it in at most one error box at a time. It also
 * sets the German display locale and installs Qt's German translations once.
 */
#include "shell/KinloreApplicationM.h"

#include "base/ConfigurationError.h"
#include "base/DisplayLocale.h"
#include "base/UserInterface.h"
#include "store/engine/EngineError.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

TKinloreApplication::TKinloreApplication(int &argc, char **argv) : QApplication(argc, argv) {}

QString TKinloreApplication::errorText(const std::exception &e)
{
    // Checked most specific first: engine errors get a "Fehler: " prefix with their full text,
    // configuration errors show their message unchanged, anything else becomes an internal error
    // built from what().
    if (const auto *engine = dynamic_cast<const EDBEngineError *>(&e))
        return u"Fehler: "_s + engine->fullText();
    if (const auto *config = dynamic_cast<const EConfiguration *>(&e))
        return config->message();
    return u"Interner Fehler: "_s + QString::fromLocal8Bit(e.what());
}

bool TKinloreApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        const QString text = errorText(e);
        userInterface().logMessage(text);
        if (!m_reporting) {
            // The box runs an event loop of its own; an error raised in it
            // must not open a second box over the first.
            m_reporting = true;
            userInterface().errorBox(text);
            m_reporting = false;
        }
    }
    // Reached only after a caught exception, so the event counts as not handled.
    return false;
}

bool TKinloreApplication::installGermanTexts()
{
    // The default locale is set on every call, even when the translator is already installed.
    QLocale::setDefault(displayLocale());
    if (m_qtTexts)
        return true;
    // Parented to the application so it lives as long as the program.
    auto *texts = new QTranslator(this);
    if (!texts->load(displayLocale(), u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // On failure the translator is deleted and m_qtTexts stays null, so a later call tries
        // again.
        delete texts;
        return false;
    }
    installTranslator(texts);
    m_qtTexts = texts;
    return true;
}
