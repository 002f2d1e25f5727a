/*
 * Builds the main window of the table-enlarging tool and mirrors a TEnlargerModel into it. Menu
 * and combo handlers call the model, and then showModel copies every label, list, selection and
 * enabled state back into the widgets. While showModel refills the combos, m_showing stops their
 * change signals from writing the refill's own index changes into the model. The handlers reach
 * the file dialog and the error box only through m_chooseFile and m_showError.
 */
#include "tools/TableEnlarger/TableEnlargerM.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Plain text, so that a file name or a message is shown literally and never read as rich text.
QLabel *plainLabel(const QString &text = QString())
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

TTableEnlarger::TTableEnlarger(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(u"Vergrösserung von Datenbanktabellen"_s);
    // The dialog and the error box are both parented to the window, so they open over it.
    m_chooseFile = [this] {
        return QFileDialog::getOpenFileName(this, u"Tabelle öffnen"_s, QString(),
                                            u"Tabellen (*.db *.DB)"_s);
    };
    m_showError = [this](const QString &text) {
        QMessageBox box(QMessageBox::Critical, windowTitle(), text, QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    };
    // The menus and controls must exist before showModel touches the actions and combos.
    buildMenus();
    buildControls();
    showModel();
}

void TTableEnlarger::buildMenus()
{
    QMenu *tableMenu = menuBar()->addMenu(u"&Tabelle"_s);
    tableMenu->addAction(u"&Oeffnen ..."_s, this, &TTableEnlarger::OpenItemClick);
    tableMenu->addAction(u"&Schliessen"_s, this, &TTableEnlarger::CloseItemClick);
    tableMenu->addSeparator();
    tableMenu->addAction(u"&Beenden"_s, this, &QWidget::close);
    QMenu *actionMenu = menuBar()->addMenu(u"&Aktionen"_s);
    // The two actions are kept in members so that showModel can enable them only while the model's
    // actions are enabled.
    m_restructAction = actionMenu->addAction(u"Tabelle &umstrukturieren"_s, this, &TTableEnlarger::RestructItemClick);
    m_refreshAction = actionMenu->addAction(u"&Aktualisieren Tabelleneigenschaften"_s, this,
                                            &TTableEnlarger::RefreshItemClick);
}

void TTableEnlarger::buildControls()
{
    m_label3 = plainLabel();
    m_vLbl = plainLabel();
    m_bsLbl = plainLabel();
    m_sizeLbl = plainLabel();
    m_siLbl = plainLabel();
    m_vCombo = new QComboBox;
    m_bsCombo = new QComboBox;
    m_siCombo = new QComboBox;
    m_vCombo->setObjectName(u"VCombo"_s);
    m_bsCombo->setObjectName(u"BSCombo"_s);
    m_siCombo->setObjectName(u"SICombo"_s);
    m_label3->setObjectName(u"Label3"_s);
    m_vLbl->setObjectName(u"VLbl"_s);
    m_bsLbl->setObjectName(u"BSLbl"_s);
    m_sizeLbl->setObjectName(u"SizeLbl"_s);
    m_siLbl->setObjectName(u"SILbl"_s);

    auto *current = new QGroupBox(u"Aktuelle Eigenschaften"_s);
    auto *currentForm = new QFormLayout(current);
    auto *sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(12);
    sizeRow->addWidget(m_bsLbl);
    sizeRow->addWidget(m_sizeLbl);
    sizeRow->addStretch();
    currentForm->addRow(u"Tabellenstufe:"_s, m_vLbl);
    currentForm->addRow(u"Blockgrösse:"_s, sizeRow);
    currentForm->addRow(u"Strikte Integrität:"_s, m_siLbl);

    auto *wanted = new QGroupBox(u"Neue Eigenschaften"_s);
    auto *wantedForm = new QFormLayout(wanted);
    wantedForm->addRow(u"Tabellenstufe:"_s, m_vCombo);
    wantedForm->addRow(u"Blockgrösse:"_s, m_bsCombo);
    wantedForm->addRow(u"Strikte Integrität:"_s, m_siCombo);

    m_memo = new QPlainTextEdit;
    m_memo->setObjectName(u"Memo"_s);
    m_memo->setReadOnly(true);
    m_memo->setPlainText(QStringList{
        u"1. Manuelle Sicherungskopie aller Datenbank-Dateien erstellen."_s,
        u"2. Tabelle (z.B. person.db) über Menü öffnen."_s,
        u"3. Blocksize auf 32768 stellen."_s,
        u"4. Aktion \"Tabelle umstrukturieren\" über Menü auslösen. Und geduldig warten (5 - 60 min) ..."_s,
        u"5. Programm beenden über Menü \"Tabelle>>Beenden\"."_s,
    }.join(u'\n'));
    m_memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Leaves room for about eight lines of text at the window's current font.
    m_memo->setMinimumHeight(fontMetrics().lineSpacing() * 8);

    auto *groups = new QHBoxLayout;
    groups->addWidget(current);
    groups->addWidget(wanted);
    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(m_label3);
    layout->addLayout(groups);
    layout->addWidget(m_memo);
    setCentralWidget(central);

    // A new level makes the model refill the other two lists, so the whole window is shown again;
    // the other two combos only move a selection.
    connect(m_vCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_showing)
            return;
        m_model.chooseLevel(index);
        showModel();
    });
    connect(m_bsCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_showing)
            m_model.chooseBlockSize(index);
    });
    connect(m_siCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_showing)
            m_model.chooseIntegrity(index);
    });
}

void TTableEnlarger::fillCombo(QComboBox *combo, const QStringList &items, int index)
{
    // clear() and setCurrentIndex() emit currentIndexChanged, first with -1 and then with the new
    // index; the m_showing guard keeps these signals from reaching the model.
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(index);
}

void TTableEnlarger::showModel()
{
    m_showing = true;
    const auto done = qScopeGuard([this] { m_showing = false; });
    m_label3->setText(m_model.tableCaption());
    m_vLbl->setText(m_model.levelText());
    m_bsLbl->setText(m_model.blockSizeText());
    m_sizeLbl->setText(m_model.maxSizeText());
    m_siLbl->setText(m_model.integrityText());
    const bool enabled = m_model.actionsEnabled();
    // When the actions are disabled the level combo gets no items, and the other two lists are
    // already empty because the model's disableAll cleared them.
    fillCombo(m_vCombo, enabled ? TEnlargerModel::levelItems() : QStringList(), m_model.levelIndex());
    fillCombo(m_bsCombo, m_model.blockSizeItems(), m_model.blockSizeIndex());
    fillCombo(m_siCombo, m_model.integrityItems(), m_model.integrityIndex());
    for (QWidget *w : {static_cast<QWidget *>(m_vCombo), static_cast<QWidget *>(m_bsCombo),
                       static_cast<QWidget *>(m_siCombo)})
        w->setEnabled(enabled);
    m_restructAction->setEnabled(enabled);
    m_refreshAction->setEnabled(enabled);
}

void TTableEnlarger::OpenItemClick()
{
    // The old table is closed and the window cleared before the dialog, so cancelling the dialog
    // leaves no table open.
    m_model.closeTable();
    showModel();
    const QString file = m_chooseFile();
    if (file.isEmpty())
        return;
    const TResult<void> opened = m_model.openTable(file);
    // The window is refreshed before the error box, so the box sits over the state the failed open
    // left behind, with everything disabled.
    showModel();
    if (!opened)
        m_showError(opened.error());
}

void TTableEnlarger::CloseItemClick()
{
    m_model.closeTable();
    showModel();
}

void TTableEnlarger::RestructItemClick()
{
    TResult<void> done;
    {
        // The normal cursor is back on every path, and before any box.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        // restructure leaves the labels as they were, so the window keeps showing the old
        // properties until Aktualisieren reads them again.
        done = m_model.restructure();
    }
    if (!done)
        m_showError(done.error());
}

void TTableEnlarger::RefreshItemClick()
{
    // Reads the table again, so the labels show what a restructure changed and the lists are
    // preselected anew.
    m_model.refreshProperties();
    showModel();
}
