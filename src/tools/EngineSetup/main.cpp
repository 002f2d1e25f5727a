// EngineSetup [DIRECTORY]: prepares the engine configuration for Kinlore
// databases. Exit 0 on success, 1 on wrong usage, 2 on failure; a failure is
// printed to stderr and, when there is a display, shown in a message box.
#include "store/engine/EngineError.h"
#include "tools/EngineSetup/EngineSetup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = u"Anpassung der BDE für Kinlore"_s;

bool hasDisplay()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return true;
#else
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform == "offscreen" || platform == "minimal")
        return false;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#endif
}

void showFailure(int &argc, char **argv, const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    if (!hasDisplay())
        return;
    QApplication app(argc, argv);
    QMessageBox box(QMessageBox::Critical, kTitle, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QString failure;
    {
        // No widgets unless a box is shown: the set-up also runs headless.
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(kTitle);
        const QStringList arguments = QCoreApplication::arguments().mid(1);
        if (arguments.size() > 1 || (arguments.size() == 1 && arguments.first().startsWith(u'-'))) {
            std::fprintf(stderr, "Aufruf: EngineSetup [VERZEICHNIS]\n");
            return 1;
        }
        try {
            runEngineSetup(arguments);
            return 0;
        } catch (const EDBEngineError &e) {
            failure = e.fullText();
        }
    }
    showFailure(argc, argv, failure);
    return 2;
}
