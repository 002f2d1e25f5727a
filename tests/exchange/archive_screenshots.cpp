// Takes the screenshots of the two archive windows for the README; run under
// a real X server (Xvfb with a window manager). Not part of the test suite.
//   archive_screenshots DIR/Kinlore.kl OUTPUT_DIR
#include "exchange/ArchiveDialogsM.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QScreen>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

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
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
        .save(file);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(u"Kinlore"_s);
    QApplication::setApplicationName(u"Kinlore"_s);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3)
        return 1;
    const QDir out(args[2]);
    bool ok = true;
    {
        TDBExporto backup(args[1], u"Familie Meier (CH)"_s);
        // The proposed name in a folder as a user's would be.
        auto *filename = backup.findChild<QLineEdit *>(u"Filename"_s);
        filename->setText(u"/home/anna/Dokumente/"_s + QFileInfo(filename->text()).fileName());
        backup.findChild<QLineEdit *>(u"databaseEdit"_s)->setText(u"/home/anna/Kinlore/Meier/Kinlore.kl"_s);
        backup.move(60, 60);
        ok &= shoot(backup, out.filePath(u"archive-backup.png"_s));
    }
    {
        TDBImporto restore;
        restore.findChild<QLineEdit *>(u"Filename"_s)->setText(u"/home/anna/Dokumente/Familie_Meier_CH-15122026.zip"_s);
        restore.findChild<QLineEdit *>(u"DataDirEdit"_s)->setText(u"/home/anna/Kinlore/Meier"_s);
        restore.move(60, 60);
        ok &= shoot(restore, out.filePath(u"archive-restore.png"_s));
    }
    return ok ? 0 : 2;
}
