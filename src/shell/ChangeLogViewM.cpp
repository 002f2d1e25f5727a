/*
 * Builds the change-log viewer: a fixed-width, unwrapped, read-only text above two buttons. It
 * fills the text through the functions of ChangeLogView.h, passing the open configuration's
 * directory and its logging setting. When the log cannot be opened again, the EConfiguration that
 * comes back is shown in an error box.
 */
#include "shell/ChangeLogViewM.h"
#include "shell/ChangeLogView.h"
#include "shell/Configuration.h"
#include "shell/HelpContext.h"
#include "base/ConfigurationError.h"
#include "base/UserInterface.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TChangeLogView::TChangeLogView(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"ChangeLogView"_s);
    setWindowTitle(u"Protokoll der Datenänderungen"_s);
    setProperty("helpContext", int(hcChangeLogView));
    // The viewer frees itself when it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto *close = new QPushButton(u"Schliessen"_s, this);
    close->setObjectName(u"SchliessenBtn"_s);
    auto *clear = new QPushButton(u"Protokoll löschen"_s, this);
    clear->setObjectName(u"ProtokollLoeschenBtn"_s);
    connect(close, &QPushButton::clicked, this, [this] {
        // Inside a sub-window the frame is closed, so the whole child window goes and not only the
        // content.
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
    // With no open configuration there is nothing to load: false, and no error box.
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
        // When an error is raised, the text keeps what it showed before, because setPlainText is
        // never reached.
        m_text->setPlainText(clearChangeLogForViewer(TheConfiguration->databaseDirectory(),
                                                     TheConfiguration->datenbank().LogDBAktionen));
    } catch (const EConfiguration &e) {
        userInterface().errorBox(e.message());
    }
}
