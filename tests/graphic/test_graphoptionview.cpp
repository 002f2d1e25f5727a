// The graphic-options dialog's wiring: every control to its key, the rules
// between controls, "&Speichern" against "&Verwenden" and "&Abbrechen".
#include "graphic/GraphOptionViewM.h"
#include "base/IniFile.h"
#include "shell/AccessLayerHooks.h"
#include "shell/ConfigurationHost.h"
#include "shell/Configuration.h"

#include "common/ScriptedUserInterface.h"
#include "common/TestDatabase.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Finds a descendant by objectName. A miss logs the name and returns nullptr.
template <class T>
T *control(QWidget &dialog, const QString &name)
{
    T *w = dialog.findChild<T *>(name);
    if (!w)
        qWarning("no control %s", qPrintable(name));
    return w;
}

// Returns the whole file, or an empty array if it cannot be opened. useChangesMemoryButNotTheFile
// compares these bytes before and after.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// One configuration is opened for the whole run. The slots run in declaration order, and the
// values saved by saveWritesEveryKey are what the later slots start from.
class TestGraphOptionView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The hooks are installed before the test database is created and opened.
        installAccessLayerHooks();
        m_ui.answers = {TAnswer::Yes, TAnswer::Yes, TAnswer::Yes};
        // The returned path is empty on failure. The same path is read back as an ini file by
        // saveWritesEveryKey.
        m_kl = createTestDatabase(m_dir);
        QVERIFY(!m_kl.isEmpty());
        openConfiguration(m_kl);
        QVERIFY(TheConfiguration);
    }
    void cleanupTestCase()
    {
        closeConfiguration();
        // Resets the database hooks to default TDatabaseHooks before the run ends.
        setDatabaseHooks(TDatabaseHooks());
    }

    // Runs before anything is saved, so these are the values the test database starts with.
    void opensWithTheStoredValues()
    {
        TGraphOptionView dialog(*TheConfiguration);
        QCOMPARE(dialog.windowTitle(), u"Ahnengrafik - Einstellungen"_s);
        QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
        // A missing person filter reads as 0, the value the graphic takes too.
        QVERIFY(control<QRadioButton>(dialog, u"IgnoreList"_s)->isChecked());
        QCOMPARE(control<QSpinBox>(dialog, u"MinGen"_s)->value(), 2);
        QCOMPARE(control<QSpinBox>(dialog, u"MinGen"_s)->maximum(), 50);
        QCOMPARE(control<QSpinBox>(dialog, u"MaxGen"_s)->maximum(), 50);
        QCOMPARE(control<QSpinBox>(dialog, u"MaxPer"_s)->minimum(), 1);
        QCOMPARE(control<QSpinBox>(dialog, u"FotoHoehe1"_s)->minimum(), 0);
        QCOMPARE(control<QSpinBox>(dialog, u"genAbstand"_s)->value(), 100);
        // The l3 label shows the preview name as plain text.
        QCOMPARE(control<QLabel>(dialog, u"l3"_s)->text(), u"Johann"_s);
        QCOMPARE(control<QLabel>(dialog, u"l3"_s)->textFormat(), Qt::PlainText);
    }

    // Min generations are stored negated (3 becomes −3). The generation gap goes to Options 6, the
    // start number to Options 10, and the person-list choice to Options 12, where WithoutList is
    // 2.
    void saveWritesEveryKey()
    {
        TGraphOptionView dialog(*TheConfiguration);
        control<QSpinBox>(dialog, u"MinGen"_s)->setValue(3);
        control<QSpinBox>(dialog, u"MaxGen"_s)->setValue(7);
        control<QSpinBox>(dialog, u"genAbstand"_s)->setValue(150);
        control<QCheckBox>(dialog, u"nummerieren"_s)->setChecked(false);
        control<QCheckBox>(dialog, u"Beruf1"_s)->setChecked(true);
        control<QCheckBox>(dialog, u"a4"_s)->setChecked(true);
        control<QRadioButton>(dialog, u"WithoutList"_s)->setChecked(true);
        control<QRadioButton>(dialog, u"Rand3"_s)->setChecked(true);
        control<QComboBox>(dialog, u"ausrichtung"_s)->setCurrentIndex(1);
        control<QComboBox>(dialog, u"LinienForm"_s)->setCurrentIndex(6);
        control<QLineEdit>(dialog, u"StartNummerField"_s)->setText(u"12"_s);
        control<QPushButton>(dialog, u"SpeichernBtn"_s)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        const TIniFile file(m_kl);
        // "(fehlt)" is the fallback, so a missing key fails the comparison with a readable value
        // instead of an empty one.
        const struct { QString section, key, value; } expected[] = {
            {u"GrafikOptionen"_s, u"MinGenerationen"_s, u"-3"_s},
            {u"GrafikOptionen"_s, u"MaxGenerationen"_s, u"7"_s},
            {u"GrafikOptionen"_s, u"Beruf"_s, u"1"_s},
            {u"GrafikOptionen"_s, u"UseFont2_4"_s, u"1"_s},
            {u"GrafikOptionen"_s, u"LineAussehen"_s, u"6"_s},
            {u"Options"_s, u"0"_s, u"1"_s},
            {u"Options"_s, u"1"_s, u"False"_s},
            {u"Options"_s, u"5"_s, u"3"_s},
            {u"Options"_s, u"6"_s, u"150"_s},
            {u"Options"_s, u"10"_s, u"12"_s},
            {u"Options"_s, u"12"_s, u"2"_s},
        };
        for (const auto &e : expected)
            QCOMPARE(file.readString(e.section, e.key, u"(fehlt)"_s), e.value);

        // Opened again, the dialog shows what was saved.
        TGraphOptionView again(*TheConfiguration);
        QCOMPARE(control<QSpinBox>(again, u"MinGen"_s)->value(), 3);
        QVERIFY(control<QRadioButton>(again, u"WithoutList"_s)->isChecked());
        QVERIFY(!control<QCheckBox>(again, u"nummerieren"_s)->isChecked());
    }

    void rulesBetweenControls()
    {
        TGraphOptionView dialog(*TheConfiguration);
        auto *kind = control<QComboBox>(dialog, u"BaumartCombo"_s);
        auto *partner = control<QCheckBox>(dialog, u"partner1"_s);
        // Kind 1 unchecks and disables the partner box. Going back to 0 checks and enables it
        // again. Kind 2 checks it but keeps it disabled.
        const struct { int kind; bool checked, enabled; } kinds[] = {
            {1, false, false}, {0, true, true}, {2, true, false}, {0, true, true}};
        for (const auto &k : kinds) {
            kind->setCurrentIndex(k.kind);
            QCOMPARE(partner->isChecked(), k.checked);
            QCOMPARE(partner->isEnabled(), k.enabled);
        }

        const QStringList copyBoxes = {u"AhnenschwundMarkierung"_s, u"SchwundDrawTransparentCb"_s,
                                       u"AhnenschwundPfeil"_s};
        // The copy-mark boxes are enabled only for modes other than 0. The list ends on 0 to check
        // that they are disabled again after mode 2.
        for (int mode : {0, 1, 2, 0}) {
            control<QRadioButton>(dialog, u"Ahnenschwund%1"_s.arg(mode))->setChecked(true);
            for (const QString &name : copyBoxes)
                QCOMPARE(control<QCheckBox>(dialog, name)->isEnabled(), mode != 0);
        }

        auto *numbering = control<QCheckBox>(dialog, u"nummerieren"_s);
        auto *kartei = control<QCheckBox>(dialog, u"alwaysUseKarteiNr"_s);
        auto *dbId = control<QCheckBox>(dialog, u"alwaysUseDbId"_s);
        auto *start = control<QLineEdit>(dialog, u"StartNummerField"_s);
        for (bool on : {false, true, false}) {
            numbering->setChecked(on);
            QCOMPARE(start->isEnabled(), on);
            QCOMPARE(kartei->isEnabled(), on);
            QCOMPARE(dbId->isEnabled(), on);
        }
        // The two number-source boxes exclude each other: checking one clears the other.
        numbering->setChecked(true);
        kartei->setChecked(true);
        dbId->setChecked(true);
        QVERIFY(!kartei->isChecked());
        kartei->setChecked(true);
        QVERIFY(!dbId->isChecked());

        // One colour disables Button2 and Button4 and copies the male colour to the female and
        // unknown colours, including the Button2 swatch.
        auto *oneColor = control<QCheckBox>(dialog, u"OneColor"_s);
        oneColor->setChecked(true);
        QVERIFY(!control<QPushButton>(dialog, u"Button2"_s)->isEnabled());
        QVERIFY(!control<QPushButton>(dialog, u"Button4"_s)->isEnabled());
        const TGraphicOptionValues v = dialog.values();
        QCOMPARE(v.femaleColor, v.maleColor);
        QCOMPARE(v.unknownColor, v.maleColor);
        QCOMPARE(control<QLabel>(dialog, u"Button2Swatch"_s)->palette().color(QPalette::Window),
                 control<QLabel>(dialog, u"Button3Swatch"_s)->palette().color(QPalette::Window));

        // The preview follows at once.
        control<QCheckBox>(dialog, u"EineZeile1"_s)->setChecked(true);
        control<QCheckBox>(dialog, u"Vorname1"_s)->setChecked(true);
        control<QCheckBox>(dialog, u"Nachname1"_s)->setChecked(true);
        control<QCheckBox>(dialog, u"ZuerstVorname1"_s)->setChecked(true);
        QCOMPARE(control<QLabel>(dialog, u"l3"_s)->text(), u"Johann Müller"_s);
    }

    // Verwenden updates the in-memory configuration (MinGen 5 becomes −5, WithList becomes 1) and
    // leaves the file's bytes unchanged. Its result is kUseResult, not Accepted.
    void useChangesMemoryButNotTheFile()
    {
        const QByteArray before = bytesOf(m_kl);
        TGraphOptionView dialog(*TheConfiguration);
        control<QSpinBox>(dialog, u"MinGen"_s)->setValue(5);
        control<QRadioButton>(dialog, u"WithList"_s)->setChecked(true);
        control<QPushButton>(dialog, u"VerwendenBtn"_s)->click();
        QCOMPARE(dialog.result(), TGraphOptionView::kUseResult);
        QCOMPARE(TheConfiguration->graphOptions().MinGenerationen, -5);
        QCOMPARE(TheConfiguration->optionInt(12, -1), 1);
        QCOMPARE(bytesOf(m_kl), before);
    }

    void cancelStoresNothing()
    {
        // Read before the dialog opens, so the check below compares against the stored value.
        const int min = TheConfiguration->graphOptions().MinGenerationen;
        TGraphOptionView dialog(*TheConfiguration);
        control<QSpinBox>(dialog, u"MinGen"_s)->setValue(9);
        control<QPushButton>(dialog, u"AbbrechenBtn"_s)->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(TheConfiguration->graphOptions().MinGenerationen, min);
    }

private:
    // Holds the test database for the whole run and is removed together with the test object.
    QTemporaryDir m_dir;
    TScriptedUserInterface m_ui;
    QString m_kl;
};

QTEST_MAIN(TestGraphOptionView)
#include "test_graphoptionview.moc"
