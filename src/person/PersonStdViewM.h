#pragma once
// src/person: the person window with its pages and dialogs, and the tree
// views (…M files); their rules and texts live in the core files beside them.
#include "controls/DakoComp.h"
#include "shell/AhnenViewM.h"
#include "store/HelpLists.h"

#include <QHash>
#include <QListWidget>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QScrollArea;
class TDiverseCompList;
class TPersonMediaPage;
class QLabel;
class QMenu;
class QAction;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

// A combo box whose items come from a help list of the open database. An
// empty list is filled when it drops down; the text in the field stays.
class THelpListCombo : public TRComboBox
{
    Q_OBJECT
public:
    THelpListCombo(THelpList list, QWidget *parent = nullptr);
    THelpList helpList() const { return m_list; }
    // Replaces the items by the help list, keeping the text in the field.
    void fillFromHelpList();
    void showPopup() override;

private:
    THelpList m_list;
};

// A list of relatives that takes persons dragged from lists and views. The
// window decides per drag whether it may land (acceptsDrop) and what a drop
// does (dropped).
class TPersonDropList : public QListWidget
{
    Q_OBJECT
public:
    explicit TPersonDropList(QWidget *parent = nullptr);
    std::function<bool()> acceptsDrop;
    std::function<void(int personId)> dropped;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

// The window in which one person is viewed and edited (view kind 2).
//
// The shown person is one TPersonDetail that the window owns. Its pages are
// filled on first showing (loadTabData) and only the pages that were filled
// are copied back on saving, so fields of a page the user never opened keep
// their stored values. Change notifications arriving while controls are
// being filled (m_loading) or in read-only mode are ignored.
//
// Relations made here (marriages, parents, children, links, media
// connections) are written at once; edits of existing marriages, links,
// media and facts wait in their Modified flags (fact rows: their Tag) for
// "&Speichern". Other open person windows whose relations this window
// changed are refreshed through the view manager (find()).
//
// The media page (TPersonMediaPage) and the fact rows (TDiverseCompList)
// refer to records of the edited person; they are detached before that
// record is replaced or freed.
//
// Sources: PersonStdLayoutM.cpp builds the window, PersonStdViewM.cpp loads,
// saves, closes and deletes, PersonStdPagesM.cpp runs the relation pages and
// the drops, PersonStdMenuM.cpp the context menu.
class TPersonStdView : public TAhnenView
{
    Q_OBJECT
    Q_PROPERTY(bool marriageSelected READ marriageSelected)
public:
    static constexpr int kPageCount = 7;
    enum Page { pgPerson, pgDetails, pgEhe, pgElternKinder, pgMultimedia, pgZusaetze, pgDiverses };

    explicit TPersonStdView(QWidget *parent = nullptr);
    ~TPersonStdView() override;

    // The open person data window of `personId` (through the view manager),
    // or nullptr.
    static TPersonStdView *find(int personId);

    void updateCaption() override;
    // The edited record (still owned by the window).
    TPerson *currentPerson() const override;
    void showPerson(std::unique_ptr<TPerson> person) override;
    // Shows another person; false when the user cancelled the question
    // about unsaved changes (the shown person and its edits then stay).
    bool setPerson(std::unique_ptr<TPerson> person);
    void setReadOnly(bool flag) override;
    int currentPersonId() const override;

    TPersonDetail *editedPerson() const { return m_edited.get(); }
    bool pageLoaded(int index) const { return index >= 0 && index < kPageCount && m_pageLoaded[size_t(index)]; }
    // Fills the controls of one page from the edited person unless done.
    void loadTabData(int pageIndex);
    QTabWidget *pages() const { return m_nb; }
    TPersonMediaPage *mediaPage() const { return m_mediaPage; }
    TDiverseCompList *factComponents() const { return m_facts; }
    bool marriageSelected() const;

    // --- refresh operations other person windows call
    void dropMarriage(int eheId);
    // Only when the partners are loaded: `marriage` (seen from the other
    // spouse) becomes a line of this window's marriage list.
    void addMarriage(const TPartner &marriage, int otherId);
    // `marriage` (seen from the other spouse) was saved there: this
    // window's copy takes it over in its place, unless an edit of that
    // marriage waits here for saving.
    void marriageSaved(const TPartner &marriage, int otherId);
    void reloadFather();
    void reloadMother();
    void reloadChildren();
    void reloadLinks();
    void refreshMarriages() override;
    void refreshChildren() override { reloadChildren(); }
    void refreshLinks() override { reloadLinks(); }
    void refreshParents() override
    {
        reloadFather();
        reloadMother();
    }
    void dropUnsavedChanges() override { m_releasing = true; }

    // The married-name field, set by the window of the husband.
    void proposeFamname(const QString &name);
    QString famnameText() const;

public slots:
    // False when nothing was saved because a date field holds a date it
    // refuses (the field says so and keeps the focus).
    bool SaveBtnClick();
    void CloseBtnClick();
    // Deletes the shown person after the question (main menu "&Löschen").
    void DelBtnClick();
    // Deletes the selected marriage after the question (main menu "&Ehe löschen").
    void deleteSelectedMarriage();
    void AnyDataChanged();

    // --- drops of persons on the relation lists (page "Ehe", "Eltern-Kinder")
    void EheDragDrop(int personId);
    void vaterDragDrop(int personId);
    void mutterDragDrop(int personId);
    void kinderDragDrop(int personId);
    void beziehungenDragDrop(int personId);

    // The context menu, rebuilt for the page and list focused; exposed so
    // that the entries can be checked without opening it.
    QMenu *contextMenu() const { return m_popup; }
    void myPopupMenuPopup();
    void LoeschenMenuClick();
    void AendernMenuClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Builders of the window and its pages.
    void buildHeader(QWidget *header);
    QWidget *buildPersonPage();
    QWidget *buildDetailsPage();
    QWidget *buildEhePage();
    QWidget *buildElternKinderPage();
    QWidget *buildZusaetzePage();
    QWidget *buildMediaPage();
    QWidget *buildFactsPage();
    void discardPageRecords();
    void buildContextMenu();
    template <class T>
    T *named(T *control, const QString &name);
    // A label of the pages, its text shown as it stands.
    static QLabel *caption(const QString &text);
    THelpListCombo *helpCombo(THelpList list, const QString &name, bool startWithUpper = false);
    // A date field whose error messages are headed by `event` ("Tod").
    TRDatum *dateField(const QString &name, const QString &event);
    TRDatumZusatz *qualifierField(const QString &name);
    // The group box of one event: `check` (if any) on top, then
    // `firstCaption` with the fields of `firstRow` side by side, "Ort:" and
    // "Quelle:". The fields join the tab order in that order.
    static QGroupBox *eventGroup(const QString &title, QWidget *check, const QString &firstCaption,
                                 const QList<QWidget *> &firstRow, QWidget *ort, QWidget *quelle);
    void watchHeader(QWidget *control);
    void watchData(QWidget *control);
    void watchMarriage(QWidget *control);
    void fillHelpLists();
    void setStartPage();

    // Loading and saving.
    bool askToSaveBeforeSwitch();
    void fillHeader();
    // The text, qualifier and date fields of `page` bound to the record.
    void loadBoundFields(int page);
    void loadPersonPage();
    void loadDetailsPage();
    void loadEhePage();
    void loadElternKinderPage();
    void copyPagesIntoRecord();
    bool commitFocusedDate();

    // Modified state (see m_shownValues).
    // The controls that show the record's own columns, each with the page it
    // stands on (-1: filled with the header).
    std::vector<std::pair<QWidget *, int>> fieldControls() const;
    // What a field control shows; equal texts mean an equal value.
    static QString fieldValue(const QWidget *control);
    // Takes what the filled field controls show now as their unchanged values.
    void rememberShownValues();
    bool fieldsDifferFromShown() const;
    void showModified();
    void dataChange();
    void headerChange();
    void sexClicked(int sex);
    void showSex(int sex);
    void release();
    bool acceptsWindowDrop(const QDropEvent *event) const;
    bool dragOverPageTabs(QDropEvent *event);
    // The part of entering and moving a drag they share: opens a hovered
    // page tab or refuses what the window does not take; true when the
    // drag goes on to the view base.
    bool dragOverWindow(QDragMoveEvent *event);
    // Runs `fill` with the loading flag set (change notifications ignored).
    void whileLoading(const std::function<void()> &fill);

    // Page "Ehe".
    void ehenClick();
    void showMarriage(int index);
    void transferMarriageControls();
    void setMarriageControlsEnabled(bool enabled);
    void HeiratChange();
    void proposeMarriedName(const TPerson &husband, const TPerson &wife, bool thisIsWife);
    void assignChildrenToNewPartner(TPartner &marriage);
    // Page "Eltern-Kinder".
    void fillParentsAndChildren();
    void fillLinks();
    void parentDragDrop(int personId, bool father);
    void listClicked(QListWidget *list);
    void openViewFor(int personId, int kind = 2);
    int menuTargetFor(QListWidget *focused) const;
    void LinkChange();
    // Sets the father (or mother) number of `person` and writes that
    // number alone: the other columns of the stored row stay as stored,
    // since `person` may be an older copy from a relation list or carry
    // edits that wait for "&Speichern".
    static void writeParentSlot(TPerson &person, bool father, int parentId);
    bool editLinkText(TLink &link);

    // Deleting the person.
    void deleteShownPerson();

    std::unique_ptr<TPersonDetail> m_edited;
    std::array<bool, kPageCount> m_pageLoaded{};
    bool m_loading = false;
    bool m_releasing = false;    // the window goes away without asking again

    // Modified state: the save button is on while m_fieldsChanged,
    // m_otherChanges or the record's own Modified flag is set (the last
    // stands for record edits no control shows: a cleared dangling parent
    // number, a proposed married name).
    // m_shownValues: fieldValue() of each field control when it was last
    //   filled from the record; controls of pages not yet filled are absent.
    // m_fieldsChanged: a field control shows other than that, or the sex
    //   differs from the record. Recomputed on every change of a field, so
    //   an edit taken back (Bearbeiten -> Rückgängig, or retyped) is none.
    // m_otherChanges: marriages, links, media or facts were edited; they
    //   wait in their own Modified flags and count until saved.
    QHash<const QWidget *, QString> m_shownValues;
    bool m_fieldsChanged = false;
    bool m_otherChanges = false;
    int m_menuTarget = 0;
    int m_currentMarriage = -1;
    int m_shownSex = 2;          // what the radio buttons show

    QTabWidget *m_nb = nullptr;
    QPushButton *m_saveBtn = nullptr;
    QPushButton *m_closeBtn = nullptr;
    QToolButton *m_personBtn = nullptr;
    QLabel *m_roImage = nullptr;
    QLabel *m_idLabel = nullptr;
    QPoint m_dragStart;
    bool m_dragPressed = false;

    // header
    THelpListCombo *m_nachname = nullptr;
    THelpListCombo *m_vorname = nullptr;
    TRDatum *m_geburtDat = nullptr;
    TRDatum *m_todDat = nullptr;
    THelpListCombo *m_ort = nullptr;
    TRRadioButton *m_mann = nullptr;
    TRRadioButton *m_frau = nullptr;
    QButtonGroup *m_sexGroup = nullptr;

    // pages 0 and 1: fields bound to record members
    struct TTextBinding
    {
        QWidget *control;                    // TRComboBox or QLineEdit
        QString TPersonDetail::*field;
        int length;
        int page;
    };
    struct TDateBinding
    {
        TRDatum *control;
        GenDate TPersonDetail::*field;
        int page;
    };
    struct TQualifierBinding
    {
        TRDatumZusatz *control;
        DateQualifier TPersonDetail::*field;
        int page;
    };
    std::vector<TTextBinding> m_texts;
    std::vector<TDateBinding> m_dates;
    std::vector<TQualifierBinding> m_qualifiers;
    THelpListCombo *m_famname = nullptr;
    TRMemo *m_kommentar = nullptr;
    TRMemo *m_quelle = nullptr;
    TRCheckBox *m_korrespondenz = nullptr;
    QLabel *m_alter = nullptr;
    QLabel *m_neu = nullptr;
    QLabel *m_geaendert = nullptr;

    // page 2
    TPersonDropList *m_ehen = nullptr;
    TRCheckBox *m_verheiratet = nullptr;
    TRDatum *m_heiratDat = nullptr;
    TRDatumZusatz *m_heiratZusatz = nullptr;
    THelpListCombo *m_heiratOrt = nullptr;
    THelpListCombo *m_heiratQuelle = nullptr;
    TRCheckBox *m_geschieden = nullptr;
    TRDatum *m_scheidDat = nullptr;
    TRDatumZusatz *m_scheidZusatz = nullptr;
    THelpListCombo *m_scheidOrt = nullptr;
    THelpListCombo *m_scheidQuelle = nullptr;
    TRMemo *m_eheKommentar = nullptr;
    QList<QWidget *> m_marriageControls;

    // page 3
    TPersonDropList *m_vater = nullptr;
    TPersonDropList *m_mutter = nullptr;
    TPersonDropList *m_kinder = nullptr;
    TPersonDropList *m_beziehungen = nullptr;
    QListWidget *m_lastList = nullptr;   // the relation list clicked last

    // page 4
    TPersonMediaPage *m_mediaPage = nullptr;

    // page 5
    THelpListCombo *m_zsRufname = nullptr;

    // page 6: the fact rows, created over m_factsArea, rows discarded on
    // every person change
    QScrollArea *m_factsArea = nullptr;
    TDiverseCompList *m_facts = nullptr;

    QMenu *m_popup = nullptr;
    QAction *m_personendatenMenu = nullptr;
    QAction *m_vorfahrenMenu = nullptr;
    QAction *m_nachkommenMenu = nullptr;
    QAction *m_grafikMenu = nullptr;
    QAction *m_favoritMenu = nullptr;
    QAction *m_sep1 = nullptr;
    QAction *m_loeschenMenu = nullptr;
    QAction *m_neuMenu = nullptr;
    QAction *m_sep2 = nullptr;
    QAction *m_aendernMenu = nullptr;
};
