// An exception escaping an event handler is shown as an error box instead of
// ending the program. Own main: the test needs the program's application
// object, which QTEST_MAIN would not create.
#include "common/ScriptedUserInterface.h"
#include "shell/KinloreApplicationM.h"
#include "base/ConfigurationError.h"
#include "store/engine/EngineError.h"

#include <QEvent>
#include <QLocale>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Throws what it is given from its event handler.
class TThrowingObject : public QObject
{
public:
    std::function<void()> raise;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User && raise)
            raise();
        return QObject::event(e);
    }
};

} // namespace

class TestKinloreApplication : public QObject
{
    Q_OBJECT
private slots:
    void escapedExceptionsBecomeOneErrorBox_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("engine") << 0 << u"Fehler: Tabelle ist gesperrt.\nlocked"_s;
        QTest::newRow("configuration") << 1 << u"Datenbank konnte nicht geöffnet werden!"_s;
        QTest::newRow("other") << 2 << u"Interner Fehler: kaputt"_s;
    }

    void escapedExceptionsBecomeOneErrorBox()
    {
        QFETCH(int, kind);
        QFETCH(QString, shown);
        TScriptedUserInterface ui;
        TThrowingObject object;
        object.raise = [kind] {
            if (kind == 0)
                throw EDBEngineError(u"Tabelle ist gesperrt."_s, u"locked"_s);
            if (kind == 1)
                throw EConfiguration(u"Datenbank konnte nicht geöffnet werden!"_s);
            throw std::runtime_error("kaputt");
        };
        QEvent event(QEvent::User);
        QVERIFY(!QCoreApplication::sendEvent(&object, &event));
        QCOMPARE(ui.errors, QStringList{shown});
        QVERIFY(ui.log.contains(shown));

        // The program goes on: the next event is handled normally.
        object.raise = nullptr;
        QEvent next(QEvent::User);
        QVERIFY(QCoreApplication::sendEvent(&object, &next));
        QCOMPARE(ui.errors.size(), 1);
    }

    // Qt's own texts and month names are German once the program asked for
    // it; the translations come from the Debian package
    // qt6-translations-l10n.
    void qtsOwnTextsAndMonthsAreGerman()
    {
        auto *app = static_cast<TKinloreApplication *>(QCoreApplication::instance());
        const QLocale before;
        QVERIFY(app->installGermanTexts());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Abbrechen"_s);
        QCOMPARE(QLocale().monthName(3), u"März"_s);
        QCOMPARE(QLocale().toString(QDate(2026, 12, 15), u"d. MMMM yyyy"_s), u"15. Dezember 2026"_s);
        QVERIFY(app->installGermanTexts());   // a second call adds nothing
        QLocale::setDefault(before);
    }
};

int main(int argc, char *argv[])
{
    TKinloreApplication app(argc, argv);
    TestKinloreApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_kinlore_application.moc"
