// Takes the screenshots of the three export windows for the README; run
// under a real X server (Xvfb with a window manager). Not part of the test
// suite.
//   export_screenshots DIR/Kinlore.kl OUTPUT_DIR
#include "common/YesUserInterface.h"
#include "exchange/SurnameExportDlgM.h"
#include "exchange/TextExportDlgM.h"
#include "shell/AccessLayerHooks.h"
#include "shell/Configuration.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// Shows the window, gives it about two seconds (40 rounds of event processing and 50 ms sleeps),
// then saves a grab of its frame area, so the decoration is in the picture; returns whether saving
// worked.
bool shoot(QWidget &window, const QString &file)
{
    window.show();
    window.raise();
    window.activateWindow();
    // The window manager maps and frames the window first.
    for (int i = 0; i < 40; ++i) {
        QApplication::processEvents();
        QThread::msleep(50);
    }
    const QRect frame = window.frameGeometry();
    // Window id 0 grabs from the screen itself at the frame's position rather than from the
    // widget.
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
        .save(file);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    // Needs the configuration file and the output folder; exit code 1 without them, 2 if any shot
    // failed.
    if (args.size() < 3)
        return 1;
    const QDir out(args[2]);
    TYesUserInterface ui;
    // The user interface is installed before the configuration opens and stays in place until
    // closeConfiguration.
    setUserInterface(&ui);
    installAccessLayerHooks();
    openConfiguration(args[1]);
    bool ok = true;
    {
        TExpTextdateiDlg text;
        text.setDirectory(u"/home/anna/Dokumente"_s);
        text.move(60, 60);
        ok &= shoot(text, out.filePath(u"export-text.png"_s));
    }
    {
        TFOKODlg foko;
        foko.gv->setCurrentText(u"GHGB Genealogisch-Heraldische Gesellschaft Bern"_s);
        foko.mnr->setText(u"0815"_s);
        foko.setStartPerson(1);
        foko.ErstellenBtn->click();
        foko.resize(900, 520);
        foko.move(60, 60);
        ok &= shoot(foko, out.filePath(u"export-foko.png"_s));
    }
    {
        TTinyTafelDlg tiny;
        tiny.Name->setText(u"Anna Keller"_s);
        tiny.Telefon->setText(u"044 123 45 67"_s);
        tiny.Adresse->setPlainText(u"Dorfstrasse 5\n8340 Hinwil"_s);
        tiny.mail->setPlainText(u"anna.keller@example.org"_s);
        tiny.text->setPlainText(u"Suche Keller aus dem Zürcher Oberland"_s);
        tiny.setStartPerson(1);
        tiny.NachkommenChbx->setChecked(true);
        tiny.ErstellenBtn->click();
        tiny.resize(900, 600);
        tiny.move(60, 60);
        ok &= shoot(tiny, out.filePath(u"export-tinytafel.png"_s));
    }
    closeConfiguration();
    return ok ? 0 : 2;
}
