#include "shell/DeskViewM.h"

#include <QAction>
#include <QMenuBar>
#include <QtTest>

class TestDeskView : public QObject
{
    Q_OBJECT
private slots:
    void opensAndClosesByMenu()
    {
        TDeskView desk;
        desk.setDatabasePath(QStringLiteral("/tmp/Familie"));
        desk.show();
        QVERIFY(QTest::qWaitForWindowExposed(&desk));
        QCOMPARE(desk.windowTitle(), QStringLiteral("Kinlore - /tmp/Familie"));
        auto *beenden = desk.findChild<QAction *>(QStringLiteral("Beenden1"));
        QVERIFY(beenden);
        QCOMPARE(beenden->text(), QStringLiteral("&Beenden"));
        beenden->trigger();
        QVERIFY(!desk.isVisible());
    }
};

QTEST_MAIN(TestDeskView)
#include "test_deskview.moc"
