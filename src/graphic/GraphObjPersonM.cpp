#include "graphic/GraphObjPersonM.h"
#include "graphic/GraphObjBildM.h"
#include "graphic/GraphicDoc.h"
#include "graphic/GraphicObjects.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPlainTextEdit *memo(const QString &name, int lines)
{
    auto *edit = new QPlainTextEdit;
    edit->setObjectName(name);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setTabChangesFocus(true);
    const QFontMetrics fm(edit->font());
    edit->setFixedHeight(fm.lineSpacing() * lines + 2 * edit->frameWidth()
                         + int(edit->document()->documentMargin() * 2) + 2);
    return edit;
}

QLabel *label(const QString &text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *l = new QLabel(text);
    l->setAlignment(alignment);
    return l;
}

} // namespace

TGraphObjPerson::TGraphObjPerson(const QString &mediaDirectory, QWidget *parent)
    : QDialog(parent), m_mediaDirectory(mediaDirectory)
{
    setObjectName(u"GraphObjPerson"_s);
    setWindowTitle(u"Personenobjekt in Ahnengrafik"_s);
    m_person = new QLineEdit;
    m_person->setObjectName(u"personHint"_s);
    m_person->setReadOnly(true);
    m_heirat = memo(u"HeiratText"_s, kPartnershipLines);
    m_lines = memo(u"PersonText"_s, kPersonLines);
    for (QPlainTextEdit *edit : {m_heirat, m_lines})
        edit->installEventFilter(this);
    m_file = new QLineEdit;
    m_file->setObjectName(u"Bilddatei"_s);
    m_file->setMinimumWidth(320);
    auto *browse = new QPushButton(u"Bilddatei &suchen"_s);
    browse->setObjectName(u"BrowseBtn"_s);
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen = choosePictureFile(this, m_mediaDirectory, m_file->text());
        if (!chosen.isEmpty())
            m_file->setText(chosen);
    });

    auto *grid = new QGridLayout;
    const Qt::Alignment top = Qt::AlignLeft | Qt::AlignTop;
    grid->addWidget(label(u"Person:"_s), 0, 0);
    grid->addWidget(m_person, 0, 1, 1, 2);
    grid->addWidget(label(u"Heirat:"_s, top), 1, 0);
    grid->addWidget(m_heirat, 1, 1, 1, 2);
    grid->addWidget(label(u"Person:"_s, top), 2, 0);
    grid->addWidget(m_lines, 2, 1, 1, 2);
    grid->addWidget(label(u"Bilddatei:"_s), 3, 0);
    grid->addWidget(m_file, 3, 1);
    grid->addWidget(browse, 3, 2);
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
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

void TGraphObjPerson::showBox(const TGraphicElement &box)
{
    m_person->setText(box.displayName);
    m_heirat->setPlainText(boxLinesText(box, 0, kPartnershipLines));
    m_lines->setPlainText(boxLinesText(box, kPartnershipLines, kPersonLines));
    m_file->setText(box.pictureFile);
}

QString TGraphObjPerson::partnershipText() const
{
    return m_heirat->toPlainText();
}

QString TGraphObjPerson::personText() const
{
    return m_lines->toPlainText();
}

QString TGraphObjPerson::pictureFile() const
{
    return m_file->text().trimmed();
}

bool TGraphObjPerson::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_heirat || watched == m_lines)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ControlModifier)
                static_cast<QPlainTextEdit *>(watched)->insertPlainText(u"\n"_s);
            else
                m_save->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
