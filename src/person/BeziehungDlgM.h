#pragma once
#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class TREdit;

// "Weitere Beziehung": shows the linked person read-only ("Beziehung zu
// Person:") and edits the kind of relation ("Art der Beziehung:");
// "&Speichern" accepts, "&Abbrechen" rejects.
//
// The window calls edit(); tests use setExecHook() or build the dialog, set
// the text and call accept().
class TBeziehungDlg : public QDialog
{
    Q_OBJECT
public:
    // The longest relation text a link stores.
    static constexpr int kTextLength = 40;

    TBeziehungDlg(const QString &personText, const QString &linkText, QWidget *parent = nullptr);

    // The edited text, cut to kTextLength.
    QString text() const;

    // Shows the dialog modally: the new text on "&Speichern", nullopt on
    // "&Abbrechen" (the link keeps its text).
    static std::optional<QString> edit(const QString &personText, const QString &linkText,
                                       QWidget *parent = nullptr);
    // Replaces the modal loop of edit() (tests); see TKinderZuordnenDlg.
    static void setExecHook(std::function<int(TBeziehungDlg &)> hook);

    QLineEdit *personField() const { return m_person; }
    TREdit *textField() const { return m_text; }

private:
    QLineEdit *m_person;
    TREdit *m_text;
};
