#include "graphic/GraphObjBildM.h"
#include "person/PersonMedia.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QString choosePictureFile(QWidget *parent, const QString &mediaDirectory, const QString &current)
{
    QFileDialog dialog(parent, u"Bild auswählen"_s, mediaDirectory);
    dialog.setObjectName(u"PictureFileDialog"_s);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(mediaDialogFilters());
    if (!current.isEmpty() && QFileInfo(current).isFile())
        dialog.selectFile(current);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}

TGraphObjBild::TGraphObjBild(const QString &mediaDirectory, QWidget *parent)
    : QDialog(parent), m_mediaDirectory(mediaDirectory)
{
    setObjectName(u"GraphObjBild"_s);
    setWindowTitle(u"Bildobjekt für Ahnengrafik"_s);
    m_file = new QLineEdit;
    m_file->setObjectName(u"Edit1"_s);
    m_file->setMinimumWidth(320);
    auto *browseButton = new QPushButton(u"Bilddatei &suchen"_s);
    browseButton->setObjectName(u"BrowseBtn"_s);
    browseButton->setAutoDefault(false);
    connect(browseButton, &QPushButton::clicked, this, &TGraphObjBild::browse);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(u"Bilddatei:"_s));
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browseButton);

    auto *art = new QGroupBox;
    art->setObjectName(u"art"_s);
    auto *grid = new QGridLayout(art);
    m_art = new QButtonGroup(this);
    const QString entries[] = {u"Vergrösserung:"_s, u"Auf Hintergrund kacheln"_s, u"Auf Hintergrund vergrössern"_s,
                               u"Auf Hintergrund vergrössern (Proportionen beibehalten)"_s};
    for (int i = 0; i < 4; ++i) {
        auto *radio = new QRadioButton(entries[i]);
        m_art->addButton(radio, i);
        grid->addWidget(radio, i, 0, 1, i == 0 ? 1 : 2);
    }
    m_art->button(0)->setChecked(true);
    m_zoom = new QSpinBox;
    m_zoom->setObjectName(u"zoom"_s);
    m_zoom->setRange(kMinPercent, kMaxPercent);
    m_zoom->setSuffix(u" %"_s);
    m_zoom->setValue(100);
    grid->addWidget(m_zoom, 0, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);

    m_save = new QPushButton(u"&Speichern"_s);
    m_save->setObjectName(u"SaveBtn"_s);
    m_save->setDefault(true);
    auto *cancel = new QPushButton(u"&Abbrechen"_s);
    cancel->setObjectName(u"CancelBtn"_s);
    cancel->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addWidget(art);
    layout->addLayout(buttons);

    connect(m_file, &QLineEdit::textChanged, this, &TGraphObjBild::updateControls);
    connect(m_art, &QButtonGroup::idToggled, this, &TGraphObjBild::updateControls);
    updateControls();
}

void TGraphObjBild::setFile(const QString &file)
{
    m_file->setText(file);
}

QString TGraphObjBild::file() const
{
    return m_file->text().trimmed();
}

TPictureUse TGraphObjBild::use() const
{
    return TPictureUse(std::max(m_art->checkedId(), 0));
}

void TGraphObjBild::setUseEnabled(bool enabled)
{
    if (!enabled)
        m_art->button(0)->setChecked(true);
    for (QAbstractButton *b : m_art->buttons())
        b->setEnabled(enabled);
    updateControls();
}

void TGraphObjBild::setPercent(int percent)
{
    m_zoom->setValue(percent);
}

int TGraphObjBild::percent() const
{
    return m_zoom->value();
}

void TGraphObjBild::browse()
{
    const QString chosen = choosePictureFile(this, m_mediaDirectory, m_file->text());
    if (!chosen.isEmpty())
        m_file->setText(chosen);
}

// The enlargement belongs to the first entry only; without a file there is
// nothing to save (the background is cleared from the window's menu).
void TGraphObjBild::updateControls()
{
    m_zoom->setEnabled(use() == TPictureUse::Object);
    m_save->setEnabled(!file().isEmpty());
}
