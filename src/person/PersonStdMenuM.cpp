// The person window's context menu: entries by page and focused relation
// list, and the deletions it offers.
#include "person/PersonMediaPageM.h"
#include "person/PersonStdViewM.h"
#include "person/PersonTexts.h"
#include "shell/ViewManagerM.h"
#include "store/AhnenDB.h"
#include "base/UserInterface.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTabWidget>

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------- context menu

void TPersonStdView::buildContextMenu()
{
    // The menu is built once and reused. Every action reads m_menuTarget, which myPopupMenuPopup
    // sets each time the menu opens, so a click acts on the person chosen at that moment and not
    // on one fixed at build time.
    m_popup = new QMenu(this);
    m_popup->setObjectName(u"myPopupMenu"_s);
    // openViewFor ignores ids of zero or less, so the view entries do nothing while no target is
    // set.
    m_personendatenMenu = m_popup->addAction(u"&Personendaten"_s, this, [this] { openViewFor(m_menuTarget, vkPersonStd); });
    m_vorfahrenMenu = m_popup->addAction(u"&Vorfahrenbaum"_s, this, [this] { openViewFor(m_menuTarget, vkVorfahren); });
    m_nachkommenMenu =
        m_popup->addAction(u"&Nachkommenbaum"_s, this, [this] { openViewFor(m_menuTarget, vkNachfahren); });
    m_grafikMenu = m_popup->addAction(u"Dadav&grafik"_s, this, [this] { openViewFor(m_menuTarget, vkGraph); });
    // Checked against zero because myPopupMenuPopup resets the target to 0 and leaves it there
    // when no row fits the page.
    m_favoritMenu = m_popup->addAction(u"Als Favorit markieren"_s, this, [this] {
        if (TheViewManager && m_menuTarget > 0)
            TheViewManager->addToFavourites(m_menuTarget);
    });
    m_sep1 = m_popup->addSeparator();
    m_loeschenMenu = m_popup->addAction(u"&Löschen"_s, this, &TPersonStdView::LoeschenMenuClick);
    // The page and write access are checked again at click time, because the menu state was
    // computed when the menu opened.
    m_neuMenu = m_popup->addAction(u"&Neue Verbindung zu Media"_s, this, [this] {
        if (m_edited && !readOnly() && m_nb->currentIndex() == pgMultimedia)
            m_mediaPage->newMediaConnection();
    });
    m_sep2 = m_popup->addSeparator();
    m_aendernMenu = m_popup->addAction(u"&Aendern"_s, this, &TPersonStdView::AendernMenuClick);
    // aboutToShow fires before each showing, so the visibility, enabled state and texts of all
    // entries are computed afresh from the current page and focus every time.
    connect(m_popup, &QMenu::aboutToShow, this, &TPersonStdView::myPopupMenuPopup);
}

// First resets every entry to a default: view entries visible but disabled, delete disabled with
// its plain text, the media and change entries hidden, and target 0. It then enables only what the
// current page and selection allow. Without the reset, the state left from the previous opening
// would carry over into this one.
void TPersonStdView::myPopupMenuPopup()
{
    for (QAction *a : {m_personendatenMenu, m_vorfahrenMenu, m_nachkommenMenu, m_grafikMenu}) {
        a->setVisible(true);
        a->setEnabled(false);
    }
    m_sep1->setVisible(true);
    m_loeschenMenu->setVisible(true);
    m_loeschenMenu->setEnabled(false);
    m_loeschenMenu->setText(u"&Löschen"_s);
    m_neuMenu->setVisible(false);
    m_sep2->setVisible(false);
    m_aendernMenu->setVisible(false);
    m_menuTarget = 0;
    m_favoritMenu->setEnabled(false);
    // With no person loaded, the menu keeps its all-disabled defaults.
    if (!m_edited)
        return;
    const bool writable = !readOnly();
    // On the Person and Details pages the target is this window's own person, so Personendaten is
    // passed false there. On the other pages the target is a related person and all view entries
    // are enabled.
    auto viewEntries = [this](bool personendaten) {
        m_personendatenMenu->setEnabled(personendaten);
        for (QAction *a : {m_vorfahrenMenu, m_nachkommenMenu, m_grafikMenu})
            a->setEnabled(true);
        m_favoritMenu->setEnabled(true);
    };
    // Each branch chooses the target id and the delete text for one page. Pages not listed keep
    // the defaults, so they show only disabled entries.
    const int page = m_nb->currentIndex();
    if (page == pgPerson || page == pgDetails) {
        m_loeschenMenu->setText(u"Person &löschen"_s);
        m_menuTarget = m_edited->Id;
        viewEntries(false);
        m_loeschenMenu->setEnabled(writable);
    } else if (page == pgEhe) {
        // With no marriage row selected the defaults stay, and nothing can be deleted.
        if (m_ehen->currentRow() >= 0) {
            m_loeschenMenu->setText(u"Heirat &löschen"_s);
            m_menuTarget = menuTargetFor(m_ehen);
            viewEntries(true);
            m_loeschenMenu->setEnabled(writable);
        }
    } else if (page == pgElternKinder) {
        // The relation list that has focus inside this window wins. Otherwise the list recorded by
        // contextMenuEvent or listClicked is used. isAncestorOf stops a focused list in another
        // window from being picked.
        QListWidget *focused = m_lastList;
        if (auto *list = qobject_cast<QListWidget *>(QApplication::focusWidget()); list && isAncestorOf(list))
            focused = list;
        // "&Löschen" acts on the list the menu is built for.
        m_lastList = focused;
        const int target = menuTargetFor(focused);
        // The father and mother lists count as selected without a current row. The target must
        // also be a positive id, so an empty parent slot gives no entries at all.
        const bool selected = focused && (focused == m_vater || focused == m_mutter || focused->currentRow() >= 0);
        if (target > 0 && selected) {
            m_menuTarget = target;
            viewEntries(true);
            m_loeschenMenu->setEnabled(writable);
            if (focused == m_vater)
                m_loeschenMenu->setText(u"Vaterbeziehung &löschen"_s);
            else if (focused == m_mutter)
                m_loeschenMenu->setText(u"Mutterbeziehung &löschen"_s);
            else if (focused == m_kinder)
                m_loeschenMenu->setText(u"Kinderbeziehung &löschen"_s);
            else {
                // Any other list gets the generic text and also shows the change entry.
                // AendernMenuClick applies that entry to the current row of the further-relations
                // list.
                m_loeschenMenu->setText(u"Beziehung &löschen"_s);
                m_sep2->setVisible(true);
                m_aendernMenu->setVisible(writable);
            }
        }
    } else if (page == pgMultimedia) {
        // The media page has its own layout: the view entries and the first separator are hidden
        // and "new connection" is shown. Delete additionally needs a selected media row.
        m_loeschenMenu->setText(u"Verbindung zu Media &löschen"_s);
        for (QAction *a : {m_personendatenMenu, m_vorfahrenMenu, m_nachkommenMenu, m_grafikMenu})
            a->setVisible(false);
        m_neuMenu->setVisible(true);
        m_neuMenu->setEnabled(writable);
        m_sep1->setVisible(false);
        m_loeschenMenu->setEnabled(writable && m_mediaPage->currentRow() >= 0);
    }
}

void TPersonStdView::contextMenuEvent(QContextMenuEvent *event)
{
    // Without a person there is nothing to act on, so no menu opens at all.
    if (!m_edited)
        return;
    // The list under the mouse is the one the menu is about.
    if (auto *list = qobject_cast<QListWidget *>(QApplication::widgetAt(event->globalPos())))
        m_lastList = list;
    else if (auto *viewport = QApplication::widgetAt(event->globalPos()))
        if (auto *parentList = qobject_cast<QListWidget *>(viewport->parentWidget()))
            m_lastList = parentList;
    // exec blocks until the menu closes. aboutToShow runs myPopupMenuPopup first, and it may
    // replace m_lastList with the focused list.
    m_popup->exec(event->globalPos());
}

// Dispatches by the current page. The person pages delete the person, Ehe the selected marriage,
// and Multimedia the selected media connection. On Eltern-Kinder it acts on m_lastList as
// myPopupMenuPopup left it. Each relation deletion asks first, with No as the default answer.
void TPersonStdView::LoeschenMenuClick()
{
    if (!m_edited || readOnly())
        return;
    TUserInterface &ui = userInterface();
    const int page = m_nb->currentIndex();
    if (page == pgPerson || page == pgDetails) {
        DelBtnClick();
        return;
    }
    if (page == pgEhe) {
        deleteSelectedMarriage();
        return;
    }
    if (page == pgMultimedia) {
        m_mediaPage->deleteSelectedMedia();
        return;
    }
    // Other pages, or no remembered list, do nothing.
    if (page != pgElternKinder || !m_lastList)
        return;
    TPersonDetail &p = *m_edited;
    if (m_lastList == m_vater || m_lastList == m_mutter) {
        const bool father = m_lastList == m_vater;
        const int parentId = father ? p.Vater : p.Mutter;
        // A parent slot of zero or less has no relation to delete.
        if (parentId <= 0)
            return;
        const QString text = (father ? p.father() : p.mother()).identText();
        if (ui.ask((father ? u"Soll die Beziehung zum Vater "_s : u"Soll die Beziehung zum Mutter "_s) + quoted(text)
                       + u" wirklich gelöscht werden?"_s,
                   btYes | btNo, TAnswer::No)
            != TAnswer::Yes)
            return;
        // Other edits of this window wait for "&Speichern".
        writeParentSlot(p, father, 0);
        // The cached parent object is reloaded so that identText and the list reflect the cleared
        // slot.
        father ? p.reloadFather() : p.reloadMother();
        whileLoading([this] { fillParentsAndChildren(); });
        // The former parent's open window reloads its children so that it stops listing this
        // person.
        if (TPersonStdView *window = find(parentId))
            window->reloadChildren();
        return;
    }
    const int row = m_lastList->currentRow();
    // The row is checked against the cached children, because the list could hold more rows than
    // the cache.
    if (m_lastList == m_kinder && row >= 0 && row < p.children().count()) {
        TPerson &child = *p.children().at(row);
        if (ui.ask(u"Soll die Beziehung zum Kind "_s + quoted(child.identText()) + u" wirklich gelöscht werden?"_s,
                   btYes | btNo, TAnswer::No)
            != TAnswer::Yes)
            return;
        // Clears each of the child's slots that holds this person's id. If neither slot matches,
        // only the cached entry is removed.
        const bool father = child.Vater == p.Id;
        const bool mother = child.Mutter == p.Id;
        if (father)
            writeParentSlot(child, true, 0);
        if (mother)
            writeParentSlot(child, false, 0);
        // The id is read before takeAt, because child refers to the entry that takeAt removes.
        const int childId = child.Id;
        p.children().takeAt(row);
        whileLoading([this] { fillParentsAndChildren(); });
        // The child's window reloads only the parent slots that were cleared here.
        if (TPersonStdView *window = find(childId)) {
            if (father)
                window->reloadFather();
            if (mother)
                window->reloadMother();
        }
        return;
    }
    // Only the first 60 characters of the relation text appear in the question.
    if (m_lastList == m_beziehungen && row >= 0 && row < p.links().count()) {
        TLink &link = *p.links().at(row);
        if (ui.ask(u"Soll die Beziehung "_s
                       + quoted(link.Text.left(60) + u": "_s + (link.Person ? link.Person->identText() : QString()))
                       + u" wirklich gelöscht werden?"_s,
                   btYes | btNo, TAnswer::No)
            != TAnswer::Yes)
            return;
        // deleteLink runs before the entry leaves the cached list, while link still refers to it.
        link.deleteLink();
        p.links().takeAt(row);
        whileLoading([this] { fillLinks(); });
    }
}

// Always works on the current row of the further-relations list, whichever list the menu was
// opened on. editLinkText marks the link modified and refills the list.
void TPersonStdView::AendernMenuClick()
{
    if (!m_edited || readOnly())
        return;
    const int row = m_beziehungen->currentRow();
    if (row < 0 || row >= m_edited->links().count())
        return;
    editLinkText(*m_edited->links().at(row));
}
