#include "shell/ChangeLogViewM.h"
#include "shell/ChangeLogView.h"
#include "shell/Configuration.h"
#include "shell/HelpContext.h"
#include "store/ConfigurationError.h"
#include "store/UserInterface.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TChangeLogView::TChangeLogView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ChangeLogView"));
    setWindowTitle(QStringLiteral("Protokoll der Datenänderungen"));
    setProperty("helpContext", int(hcChangeLogView));
    setAttribute(Qt::WA_DeleteOnClose);
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto *close = new QPushButton(QStringLiteral("Schliessen"), this);
    close->setObjectName(QStringLiteral("SchliessenBtn"));
    auto *clear = new QPushButton(QStringLiteral("Protokoll löschen"), this);
    clear->setObjectName(QStringLiteral("ProtokollLoeschenBtn"));
    connect(close, &QPushButton::clicked, this, [this] {
        if (parentWidget())
            parentWidget()->close();   // the sub-window frame
        else
            QWidget::close();
    });
    connect(clear, &QPushButton::clicked, this, &TChangeLogView::clearLog);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(clear);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
}

bool TChangeLogView::load()
{
    if (!TheConfiguration)
        return false;
    try {
        m_text->setPlainText(loadChangeLogForViewer(TheConfiguration->databaseDirectory(),
                                                    TheConfiguration->datenbank().LogDBAktionen));
        return true;
    } catch (const EConfiguration &e) {
        userInterface().errorBox(e.message());
        return false;
    }
}

void TChangeLogView::clearLog()
{
    if (!TheConfiguration)
        return;
    try {
        m_text->setPlainText(clearChangeLogForViewer(TheConfiguration->databaseDirectory(),
                                                     TheConfiguration->datenbank().LogDBAktionen));
    } catch (const EConfiguration &e) {
        userInterface().errorBox(e.message());
    }
}
