/*
 * Drives the TTableEnlarger window only through its menu actions, labels and combo boxes, finding
 * each widget by menu text or object name. One table is prepared with block size 4096 and level 4
 * before the window sees it. The test then opens it, restructures it to block size 32768 and level
 * 7, refreshes and closes it. Both the file dialog and the error box are replaced by lambdas. The
 * lambdas let the test choose the path for each open and count the errors reported. The final
 * checks use a file that is not a table, which shows N/A without an error, and a missing file,
 * which reports exactly one error.
 */
#include "store/TableDefinitions.h"
#include "store/TableSchema.h"
#include "store/engine/Table.h"
#include "tools/TableEnlarger/TableEnlargerM.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// The window's wiring: menu items reach the model, the model's state
// reaches the labels and lists, the user's picks reach the model.
class TestTableEnlargerWindow : public QObject
{
    Q_OBJECT

private:
    // Searches every top-level menu for an item whose text matches exactly, including the
    // ampersand mnemonic; returns nullptr when none matches.
    QAction *action(TTableEnlarger &w, const QString &text)
    {
        for (QAction *menu : w.menuBar()->actions())
            for (QAction *a : menu->menu()->actions())
                if (a->text() == text)
                    return a;
        return nullptr;
    }
    // Expects a QLabel with this object name to exist, since the result of findChild is used
    // without a check.
    QString label(TTableEnlarger &w, const char *name)
    {
        return w.findChild<QLabel *>(QLatin1String(name))->text();
    }
    QComboBox *combo(TTableEnlarger &w, const char *name)
    {
        return w.findChild<QComboBox *>(QLatin1String(name));
    }

private slots:
    void opensRestructuresAndCloses()
    {
        QTemporaryDir dir;
        TTable table;
        table.setDatabaseName(dir.path());
        createTable(table, kPersonTable);
        // Restructuring directly first gives the window non-default values to display.
        TTable::restructure(table.filePath(), u"BLOCK SIZE"_s, u"4096"_s);
        TTable::restructure(table.filePath(), u"LEVEL"_s, u"4"_s);

        TTableEnlarger w;
        QStringList errors;
        QString chosen = table.filePath();
        // The value of chosen at the moment "Oeffnen" fires decides which path is loaded, so
        // reassigning it below switches files without any dialog.
        w.setFileChooser([&] { return chosen; });
        w.setErrorSink([&](const QString &text) { errors << text; });
        QCOMPARE(w.windowTitle(), u"Vergrösserung von Datenbanktabellen"_s);
        QVERIFY(!action(w, u"Tabelle &umstrukturieren"_s)->isEnabled());
        QVERIFY(!combo(w, "VCombo")->isEnabled());

        action(w, u"&Oeffnen ..."_s)->trigger();
        QVERIFY(errors.isEmpty());
        QCOMPARE(label(w, "Label3"), u"Aktuelle Tabelle: person.db"_s);
        QCOMPARE(label(w, "VLbl"), u"4"_s);
        QCOMPARE(label(w, "BSLbl"), u"4096"_s);
        // The window shows "4TB Max" for level 4 with 4096-byte blocks, and "32TB Max" for level 7
        // with 32768-byte blocks further down.
        QCOMPARE(label(w, "SizeLbl"), u"4TB Max"_s);
        QCOMPARE(label(w, "SILbl"), u"False"_s);
        QVERIFY(action(w, u"Tabelle &umstrukturieren"_s)->isEnabled());
        QVERIFY(combo(w, "BSCombo")->isEnabled());
        QCOMPARE(combo(w, "BSCombo")->currentText(), u"4096"_s);

        // The other combos follow the chosen level: level 3 leaves one strict-integrity entry, and
        // level 7 offers six block sizes.
        combo(w, "VCombo")->setCurrentText(u"3"_s);
        QCOMPARE(combo(w, "SICombo")->count(), 1);
        combo(w, "VCombo")->setCurrentText(u"7"_s);
        QCOMPARE(combo(w, "BSCombo")->count(), 6);
        combo(w, "BSCombo")->setCurrentText(u"32768"_s);
        action(w, u"Tabelle &umstrukturieren"_s)->trigger();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        // No override cursor may be left active once the restructure returns.
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(label(w, "BSLbl"), u"4096"_s);   // until refreshed
        action(w, u"&Aktualisieren Tabelleneigenschaften"_s)->trigger();
        QCOMPARE(label(w, "BSLbl"), u"32768"_s);
        QCOMPARE(label(w, "VLbl"), u"7"_s);
        QCOMPARE(label(w, "SizeLbl"), u"32TB Max"_s);

        // Closing empties the labels, deselects the combos and disables refreshing.
        action(w, u"&Schliessen"_s)->trigger();
        QCOMPARE(label(w, "VLbl"), QString());
        QCOMPARE(combo(w, "BSCombo")->currentIndex(), -1);
        QVERIFY(!action(w, u"&Aktualisieren Tabelleneigenschaften"_s)->isEnabled());

        // A foreign file: "N/A" and nothing to do, no box.
        chosen = dir.filePath(u"fremd.db"_s);
        // Arbitrary bytes under a .db name produce N/A in every property label and no error box.
        QFile foreign(chosen);
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.write("kein Tabelleninhalt");
        foreign.close();
        action(w, u"&Oeffnen ..."_s)->trigger();
        QCOMPARE(label(w, "VLbl"), u"N/A"_s);
        QCOMPARE(label(w, "BSLbl"), u"N/A"_s);
        QCOMPARE(label(w, "SILbl"), u"N/A"_s);
        QVERIFY(!action(w, u"Tabelle &umstrukturieren"_s)->isEnabled());
        QVERIFY(errors.isEmpty());

        // A missing file: one error box.
        chosen = dir.filePath(u"fehlt.db"_s);
        // A path that does not exist produces exactly one error and leaves the combos disabled.
        action(w, u"&Oeffnen ..."_s)->trigger();
        QCOMPARE(errors.size(), 1);
        QVERIFY(!combo(w, "VCombo")->isEnabled());
    }
};

// The moc include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestTableEnlargerWindow)
#include "test_table_enlarger_window.moc"
