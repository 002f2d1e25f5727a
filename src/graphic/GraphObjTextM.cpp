/*
 * Collects one line of text and a font for a free text object in a small dialog. The text lives in
 * the line edit and the font in m_font, which only the nested font chooser changes. Callers set
 * both before exec() and read them back afterwards.
 */
#include "graphic/GraphObjTextM.h"

#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TGraphObjText::TGraphObjText(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"GraphObjText"_s);
    setWindowTitle(u"Textobjekt für Ahnengrafik"_s);
    m_text = new QLineEdit;
    m_text->setObjectName(u"Edit1"_s);
    m_text->setMinimumWidth(320);
    auto *fontButton = new QPushButton(u"Schriftart &wählen"_s);
    fontButton->setObjectName(u"FontBtn"_s);
    // Only "&Speichern" is the default button and the others are not auto-default, so Return in
    // the text field saves rather than opening the font chooser.
    fontButton->setAutoDefault(false);
    connect(fontButton, &QPushButton::clicked, this, &TGraphObjText::chooseFont);

    m_save = new QPushButton(u"&Speichern"_s);
    m_save->setObjectName(u"SaveBtn"_s);
    m_save->setDefault(true);
    auto *cancel = new QPushButton(u"&Abbrechen"_s);
    cancel->setObjectName(u"CancelBtn"_s);
    cancel->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // An empty text would be an object of no width that nobody can click.
    m_save->setEnabled(false);
    // Save stays enabled exactly while the field is non-empty. QLineEdit::setText also emits
    // textChanged, so loading an existing non-empty text through setText enables it as well.
    connect(m_text, &QLineEdit::textChanged, this, [this](const QString &t) { m_save->setEnabled(!t.isEmpty()); });

    auto *form = new QFormLayout;
    form->addRow(u"Text:"_s, m_text);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(fontButton);
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void TGraphObjText::setText(const QString &text)
{
    m_text->setText(text);
}

QString TGraphObjText::text() const
{
    return m_text->text();
}

void TGraphObjText::chooseFont()
{
    // The chooser opens on m_font. If it is cancelled, m_font keeps its previous value.
    QFontDialog dialog(m_font, this);
    dialog.setObjectName(u"FontDialog"_s);
    if (dialog.exec() == QDialog::Accepted)
        m_font = dialog.selectedFont();
}
