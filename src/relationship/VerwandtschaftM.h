#pragma once
#include "relationship/RelationNames.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The person a drag carries, or 0 when it carries none. For now a drag
// carries the text "[id]" (as the identification texts end) or a plain
// number; this is the one place that decodes person drags here.
int personIdFromMimeData(const QMimeData *data);

// The identifier a double click at `position` of `text` points to: the
// text between the first "[" from `position` onwards and the following "]".
// When `position` stands inside the brackets (only digits between it and a
// "[" before it), that "[" is taken. 0 when the text there is no number > 0.
int personIdAt(const QString &text, int position);

// "Verwandtschaftsrechner": the user drops two persons on the window and
// asks how they are related. The search and the texts are
// TRelationshipCalculator's; the window chooses the persons, runs the
// calculation in the user-interface thread (pending events run at most every
// 50 ms, so "Stopp" takes effect at the next level or replacement) and
// shows its lines. Views are opened by whoever listens to personRequested
// and viewRequested.
//
// States: no persons → one chosen → both chosen (calculateBtn enabled) →
// searching (calculateBtn and editNamesButton disabled, stopButton enabled)
// → both chosen again.
class TVerwandtschaft : public QWidget
{
    Q_OBJECT
public:
    // Loads the term rules from `rulesFile` (default: relationRulesFilePath()),
    // writing the default rules first when the file does not exist.
    explicit TVerwandtschaft(QWidget *parent = nullptr, const QString &rulesFile = QString());
    ~TVerwandtschaft() override;

    // Chooses person `field` (1 or 2). Returns false, changing nothing, when
    // no database is open or the person does not exist.
    bool setPerson(int field, int id);
    int person1() const { return m_person1; }
    int person2() const { return m_person2; }
    bool searching() const { return m_searching; }
    QString rulesFile() const { return m_rulesFile; }
    const TRelationNames &names() const { return m_names; }
    // Reloads the rules from the rules file (after the rule editor saved).
    void loadRules();

    // The view kinds the pop-up menus of the person fields ask for.
    enum TViewKind { vkNachkommen = 0, vkVorfahren = 1, vkPersonendaten = 2, vkGrafik = 3 };

public slots:
    void calculateBtnClick();
    void stopButtonClick();
    void editNamesButtonClick();
    // Reads the identifier at `position` of detailInfo and, when there is
    // one, emits personRequested.
    void detailInfoDblClick(int position);

signals:
    // The person data view (view kind 2) of `id` should open.
    void personRequested(int id);
    // A view of another kind (vkNachkommen, vkVorfahren, vkGrafik) of `id`
    // should open.
    void viewRequested(int id, int kind);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:

    QLineEdit *createPersonField(const QString &name);
    void requestView(QLineEdit *field, int kind);
    int personOf(const QObject *field) const;
    void updateButtons();
    void restoreWindowGeometry();
    void saveWindowGeometry() const;

    QString m_rulesFile;
    TRelationNames m_names;
    int m_person1 = 0;
    int m_person2 = 0;
    bool m_searching = false;

    QLineEdit *selPerson1 = nullptr;
    QLineEdit *selPerson2 = nullptr;
    QPushButton *calculateBtn = nullptr;
    QPushButton *stopButton = nullptr;
    QPushButton *editNamesButton = nullptr;
    QCheckBox *nurBlutverwandteCheckbox = nullptr;
    QPlainTextEdit *result = nullptr;
    QPlainTextEdit *detailInfo = nullptr;
    QLabel *message = nullptr;
    QProgressBar *Progress = nullptr;
    QPushButton *closeButton = nullptr;
};

// Opens a new relationship calculator as a child of `parent` (the main
// window's "Verwandtschaftsrechner..." entry); the window deletes itself
// when closed.
TVerwandtschaft *openRelationshipCalculator(QWidget *parent);
