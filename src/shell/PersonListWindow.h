#pragma once
#include <QList>

// A window that lists persons (the search windows, the selection, the
// favourites): what the rest of the program takes from it. The view manager
// finds it by dynamic_cast on the window.
class TPersonListWindow
{
public:
    virtual ~TPersonListWindow();
    // The focused person, 0 when none.
    virtual int currentPersonId() const = 0;
    // The selected persons, in list order.
    virtual QList<int> markedPersonIds() const = 0;
};
