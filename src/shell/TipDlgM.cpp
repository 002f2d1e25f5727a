/*
 * Builds the Tipp dialog: a heading, a word-wrapped tip label, the "don't show" check box, and the
 * next and close buttons. Every tip displayed goes through nextTip, which also advances the stored
 * tip number, so the first tip is consumed already in the constructor. Toggling the check box
 * writes the setting at once. done() saves the general settings on every way out of the dialog.
 */
#include "shell/TipDlgM.h"
#include "shell/Configuration.h"
#include "shell/HelpContext.h"
#include "shell/TipOfDay.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TTipDlg::TTipDlg(TConfiguration &config, QWidget *parent) : QDialog(parent), m_config(config)
{
    setObjectName(u"TipDlg"_s);
    setWindowTitle(u"Tipp"_s);
    setProperty("helpContext", int(hcTipOfDay));
    auto *heading = new QLabel(u"Wussten Sie schon, dass ... ?"_s, this);
    QFont font = heading->font();
    font.setBold(true);
    // The heading is 1.3 times the normal point size.
    font.setPointSizeF(font.pointSizeF() * 1.3);
    heading->setFont(font);
    m_tip = new QLabel(this);
    m_tip->setObjectName(u"TipText"_s);
    m_tip->setWordWrap(true);
    m_tip->setMinimumSize(360, 80);
    m_tip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_dontShow = new QCheckBox(u"Tipps nicht mehr anzeigen"_s, this);
    // The box shows the inverse of tipsEnabled: checked means tips are off. It is set before the
    // connect, so this initial state is not written back.
    m_dontShow->setChecked(!tipsEnabled(config));
    connect(m_dontShow, &QCheckBox::toggled, this, [this](bool on) { setTipsEnabled(m_config, !on); });
    auto *next = new QPushButton(u"&Nächster Tipp"_s, this);
    auto *close = new QPushButton(u"&Schliessen"_s, this);
    // Schliessen is the default button, so Enter closes the dialog.
    close->setDefault(true);
    connect(next, &QPushButton::clicked, this, &TTipDlg::showNextTip);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_dontShow);
    buttons->addStretch();
    buttons->addWidget(next);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    // Stretch 1 lets the tip label take any extra height the dialog gets.
    layout->addWidget(m_tip, 1);
    layout->addLayout(buttons);
    // Runs after m_tip exists. Opening the dialog therefore already moves option 7 forward by one.
    showNextTip();
}

QString TTipDlg::tipText() const
{
    return m_tip->text();
}

void TTipDlg::showNextTip()
{
    m_tip->setText(nextTip(m_config));
}

// Overriding done() instead of the close button's slot also covers Esc and the title bar close,
// because accept() and reject() both end here.
void TTipDlg::done(int result)
{
    m_config.saveGeneralSettings();
    QDialog::done(result);
}
