#pragma once
#include "shell/GeneralSettings.h"
#include "shell/PersonMime.h"
#include "shell/ViewKind.h"
#include "store/AhnenDB.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

class QMdiArea;
class QMdiSubWindow;
class QWidget;
class TAhnenView;
class TFavoritenDlg;
class TPersonListWindow;

// A view window could not be made; message() is the German text to show.
class EViewError : public std::runtime_error
{
public:
    explicit EViewError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

inline const QString kPersonNotFound = u"Person konnte in der Datenbank nicht gefunden werden!"_s;
inline const QString kWindowNotCreated = u"Fenster kann nicht erzeugt werden"_s;

// Opens the person views in the main window's area, reuses them, keeps at
// most one person data window per person, follows drops of persons, notes
// every person shown in the history of the favourites window and tells the
// tool bar which view kind is active.
//
// The main window connects viewButtonsVisibleChanged and activeViewChanged
// to its four view buttons; the same state is readable through
// viewButtonsVisible() and activeViewKind(). The area may be handed over
// after construction (setMdiArea); without one no view opens.
//
// It is the access layer's window observer (installed through the access
// layer hooks for every database opened while it lives).
class TViewManager : public QObject, public TPersonWindowObserver, public TPersonViewAccess
{
    Q_OBJECT
public:
    explicit TViewManager(QMdiArea *area = nullptr, QObject *parent = nullptr);
    ~TViewManager() override;

    QMdiArea *mdiArea() const;
    void setMdiArea(QMdiArea *area);

    // The view showing the person, or nullptr (number 0 or less, missing
    // person). Raises EViewError when the window cannot be created.
    TAhnenView *openView(int kind, QWidget *sender, int personId);
    // Replaces the active view by one of `kind` for the same person.
    void switchActiveView(int kind);
    // Always a new person data window; failures are reported as kWindowNotCreated.
    TAhnenView *openPersonWindow(int personId);
    // Persons dropped on `target` (the main window, its area or a view);
    // `source` is the dragged control (nullptr from another program).
    void viewFromDragDrop(QWidget *target, QObject *source, const TPersonDragData &data);
    TAhnenView *findPersonWindow(int personId) const;
    // False, after bringing that window to the front, when a person data
    // window shows the person.
    bool mayOpenPersonWindow(int personId);
    void showSelectionWindowFromSearch();
    void viewActivated(TAhnenView *view);
    void viewDeactivated(QWidget *window);
    // Reads the person and adds it, unmarked, to the favourites.
    void addToFavourites(int personId);
    // A new, empty view of `kind`, already in the area (not shown yet).
    TAhnenView *createViewWindow(int kind);

    // The favourites window registers itself when it is created.
    void setFavouritesWindow(TFavoritenDlg *window);
    TFavoritenDlg *favouritesWindow() const;

    // Later windows plug in here: the view for a kind (0 to 3), the graphic
    // settings dialog shown before a new graphic, the selection window.
    void setViewFactory(int kind, std::function<TAhnenView *()> factory);
    void setGraphOptionsDialog(std::function<void()> dialog) { m_graphOptionsDialog = std::move(dialog); }
    void setSelectionWindowFactory(std::function<QWidget *()> factory) { m_selectionFactory = std::move(factory); }

    QList<TAhnenView *> views() const;
    bool viewButtonsVisible() const { return m_buttonsVisible; }
    int activeViewKind() const { return m_activeKind; }   // -1: no button pressed

    // TPersonViewAccess
    bool anyPersonDataWindowOpen() const override;
    void setPersonDataWindowsReadOnly(bool readOnly) override;

    // TPersonWindowObserver
    void closePersonWindow(int id) override;
    void refreshMarriages(int id) override;
    void refreshChildren(int id) override;
    void refreshLinks(int id) override;
    void refreshParents(int id) override;

    static QMdiSubWindow *subWindowOf(const QWidget *view);

signals:
    void viewButtonsVisibleChanged(bool visible);
    // The kind whose button is pressed (0 to 3), -1 when released.
    void activeViewChanged(int kind);

private:
    std::unique_ptr<TPerson> readPerson(int personId);
    void noteInHistory(const TPerson &person);
    TAhnenView *newViewFor(int kind, std::unique_ptr<TPerson> person);
    void showView(TAhnenView *view);
    void bringToFront(TAhnenView *view);
    QWidget *activeWindow() const;
    void onSubWindowActivated(QMdiSubWindow *window);

    QPointer<QMdiArea> m_area;
    QPointer<TFavoritenDlg> m_favourites;
    std::function<TAhnenView *()> m_factories[4];
    std::function<void()> m_graphOptionsDialog;
    std::function<QWidget *()> m_selectionFactory;
    QPointer<QWidget> m_selectionWindow;
    bool m_buttonsVisible = true;
    int m_activeKind = -1;
};

// The view manager of the program; nullptr before start-up and after its end.
extern TViewManager *TheViewManager;
