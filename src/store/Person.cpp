#include "store/Person.h"

namespace {
TRecordStore *g_store = nullptr;

TRecordStore &store()
{
    Q_ASSERT_X(g_store, "TRecordStore", "no database is open");
    return *g_store;
}
} // namespace

TRecordStore::~TRecordStore() = default;

TRecordStore *recordStore()
{
    return g_store;
}

void setRecordStore(TRecordStore *s)
{
    g_store = s;
}

// ---------------------------------------------------------------- TPerson

TPerson::~TPerson() = default;

void TPerson::insert()
{
    store().insert(*this);
}

void TPerson::update()
{
    store().update(*this);
}

void TPerson::deletePerson()
{
    store().deletePerson(*this);
}

GenDate TPerson::childSortKey() const
{
    if (Geburt != kNoDate)
        return Geburt;
    if (Taufe != kNoDate)
        return Taufe;
    return QString();
}

void TChildren::InsertInOrder(std::unique_ptr<TPerson> child)
{
    const GenDate key = child->childSortKey();
    int pos = count();
    while (pos > 0 && at(pos - 1)->childSortKey() > key)
        --pos;
    AtInsert(pos, child.release());
}

// ---------------------------------------------------------------- TPersonDetail

TPersonDetail::TPersonDetail() = default;
TPersonDetail::~TPersonDetail() = default;

TPartners &TPersonDetail::partners()
{
    if (!m_partners)
        m_partners = store().getPartners(*this);
    return *m_partners;
}

TChildren &TPersonDetail::children()
{
    if (!m_children)
        m_children = store().getChildren(*this);
    return *m_children;
}

TLinks &TPersonDetail::links()
{
    if (!m_links)
        m_links = store().getLinks(*this);
    return *m_links;
}

TMediae &TPersonDetail::media()
{
    if (!m_media)
        m_media = store().getMedia(*this);
    return *m_media;
}

TDiverse &TPersonDetail::diverses()
{
    if (!m_diverses)
        m_diverses = store().getDiverses(*this);
    return *m_diverses;
}

TPerson &TPersonDetail::father()
{
    if (!m_father)
        m_father = store().getPerson(Vater);
    return *m_father;
}

TPerson &TPersonDetail::mother()
{
    if (!m_mother)
        m_mother = store().getPerson(Mutter);
    return *m_mother;
}

void TPersonDetail::reloadChildren()
{
    m_children.reset();
    children();
}

void TPersonDetail::reloadLinks()
{
    m_links.reset();
    links();
}

void TPersonDetail::reloadFather()
{
    int vater = 0, mutter = 0;
    store().readParents(Id, vater, mutter);
    Vater = vater;
    m_father = store().getPerson(Vater);
}

void TPersonDetail::reloadMother()
{
    int vater = 0, mutter = 0;
    store().readParents(Id, vater, mutter);
    Mutter = mutter;
    m_mother = store().getPerson(Mutter);
}

// ---------------------------------------------------------------- relations

TPartner::~TPartner() = default;

void TPartner::insertMarriage()
{
    store().insertMarriage(*this);
}

void TPartner::updateMarriage()
{
    store().updateMarriage(*this);
}

void TPartner::deleteMarriage()
{
    store().deleteMarriage(*this);
}

TLink::~TLink() = default;

void TLink::insertLink()
{
    store().insertLink(*this);
}

void TLink::updateLink()
{
    store().updateLink(*this);
}

void TLink::deleteLink()
{
    store().deleteLink(*this);
}

TMedia::~TMedia() = default;

void TMedia::insertMedia()
{
    store().insertMedia(*this);
}

void TMedia::updateMedia()
{
    store().updateMedia(*this);
}

void TMedia::deleteMedia()
{
    store().deleteMedia(*this);
}

TDiverses::~TDiverses() = default;

void TDiverses::insertDiverses()
{
    store().insertDiverses(*this);
}

void TDiverses::updateDiverses()
{
    store().updateDiverses(*this);
}

void TDiverses::deleteDiverses()
{
    store().deleteDiverses(*this);
}
