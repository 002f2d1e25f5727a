/*
 * Defines the global TViewManager pointer. The constructor sets it and asserts that none existed
 * before; the destructor clears it only while it still points to this instance. setActiveViewKind
 * emits activeViewChanged only when the kind actually changes.
 */
#include "shell/ViewManager.h"

TViewManager *TheViewManager = nullptr;

TViewManager::TViewManager(QObject *parent) : QObject(parent)
{
    Q_ASSERT(!TheViewManager);
    TheViewManager = this;
}

TViewManager::~TViewManager()
{
    if (TheViewManager == this)
        TheViewManager = nullptr;
}

void TViewManager::setActiveViewKind(int kind)
{
    if (kind == m_activeKind)
        return;
    m_activeKind = kind;
    emit activeViewChanged(kind);
}
