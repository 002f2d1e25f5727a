#pragma once
// "Textobjekt für Ahnengrafik": the text and font of a free text object,
// new or edited. The dialog only collects them; addTextObject and
// editTextObject (core) change the graphic.
#include <QDialog>
#include <QFont>

class QLineEdit;
class QPushButton;

class TGraphObjText : public QDialog
{
    Q_OBJECT
public:
    explicit TGraphObjText(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    // The font "Schriftart &wählen" opens on and, after OK there, the one
    // chosen. The dialog's own font is not touched.
    void setChosenFont(const QFont &font) { m_font = font; }
    QFont chosenFont() const { return m_font; }

private:
    void chooseFont();

    QLineEdit *m_text = nullptr;
    QPushButton *m_save = nullptr;
    QFont m_font;
};
