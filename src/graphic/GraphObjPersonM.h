#pragma once
// "Personenobjekt in Ahnengrafik": the lines and the picture file of one
// person box. The dialog only collects them; applyBoxEdit (core) changes
// the box.
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TGraphicElement;

class TGraphObjPerson : public QDialog
{
    Q_OBJECT
public:
    explicit TGraphObjPerson(const QString &mediaDirectory, QWidget *parent = nullptr);

    // Shows the box: its display name, lines 1–2, lines 3–10, picture file.
    void showBox(const TGraphicElement &box);
    QString partnershipText() const;
    QString personText() const;
    QString pictureFile() const;

protected:
    // In both memos Return presses "&Speichern"; Ctrl+Return starts a new line.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_mediaDirectory;
    QLineEdit *m_person = nullptr;
    QPlainTextEdit *m_heirat = nullptr;
    QPlainTextEdit *m_lines = nullptr;
    QLineEdit *m_file = nullptr;
    QPushButton *m_save = nullptr;
};
