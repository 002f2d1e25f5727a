// The main window's menus and tool bar as the command registry builds them.
#include "MainWindowDump.h"
#include "shell/AccessLayerHooks.h"
#include "shell/Configuration.h"
#include "shell/DeskViewM.h"
#include "shell/RecentFiles.h"
#include "store/DatabaseCreation.h"
#include "base/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A database "Familie Muster" in `dir` + "/db" without the tip of the day.
QString createTestDatabase(const QTemporaryDir &dir)
{
    const QString db = dir.filePath(u"db"_s);
    if (!createDatabase(db, db + u"/Media"_s, u"Familie Muster"_s))
        return QString();
    const QString kl = db + u"/Kinlore.kl"_s;
    TIniFile file(kl);
    file.writeString(u"Options"_s, u"8"_s, u"False"_s);
    file.updateFile();
    return kl;
}

const QString kGoldenMenus = QStringLiteral(KINLORE_SHELL_TEST_DATA "/main_window_menus.txt");

} // namespace

class TestCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { installAccessLayerHooks(); }
    void init() { TRecentFiles().clear(); }

    // The golden file is the menu tree the program had before the registry
    // built it. KINLORE_WRITE_GOLDEN=1 rewrites it after a deliberate change;
    // the diff then shows exactly what the user will see differently.
    void menusAndToolBarMatchTheGoldenFile()
    {
        QTemporaryDir dir;
        const QString kl = createTestDatabase(dir);
        QVERIFY(!kl.isEmpty());
        TDeskView desk;
        const TMainWindowDump closed = dumpMainWindow(desk);
        desk.startWith({kl});
        QVERIFY(TheConfiguration);
        const QString actual = mergeMainWindowDumps(closed, dumpMainWindow(desk));
        if (qEnvironmentVariableIntValue("KINLORE_WRITE_GOLDEN")) {
            QFile out(kGoldenMenus);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(actual.toUtf8());
        }
        QFile golden(kGoldenMenus);
        QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable(kGoldenMenus));
        const QStringList expected = QString::fromUtf8(golden.readAll()).split(u'\n');
        const QStringList lines = actual.split(u'\n');
        for (qsizetype i = 0; i < std::min(expected.size(), lines.size()); ++i)
            QCOMPARE(lines[i], expected[i]);   // the first differing line names the entry
        QCOMPARE(lines.size(), expected.size());
    }
};

QTEST_MAIN(TestCommands)
#include "test_commands.moc"
