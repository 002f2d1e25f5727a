/*
 * Prints the ancestor, father-line and descendant lists. printBody goes through the list's
 * persons, resets the per-report connector, chain and position state, and calls the subclass's
 * printTree. printTree walks the tree with an explicit stack of pending items and pushes each
 * printed person onto the chain to stop at cycles. printItem trims that chain, prints one block
 * and records where the next level's connector starts. blockStarts draws a block's connector as
 * the block begins, and newPage carries open connectors across page ends. Ancestor numbers are
 * kept as decimal text by ancestorStartNumber and ancestorParentNumber.
 */
#include "reports/DruckBaumListe.h"
#include "store/Person.h"

QString ancestorStartNumber(const QString &option)
{
    QStringView text = QStringView(option).trimmed();
    // A leading '+' is dropped, so " +007 " becomes "007" here and "7" after the zeros are
    // stripped below.
    if (text.startsWith(u'+'))
        text = text.mid(1);
    else if (text.startsWith(u'-'))
        return u"1"_s;   // a negative start counts as no number
    if (text.isEmpty())
        return u"1"_s;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return u"1"_s;
    }
    // The loop stops before the last digit, so at least one digit remains: "000" gives "0" and
    // "007" gives "7".
    qsizetype zeros = 0;
    while (zeros < text.size() - 1 && text.at(zeros) == u'0')
        ++zeros;
    return text.mid(zeros).toString();
}

QString ancestorParentNumber(const QString &number, int bit)
{
    Q_ASSERT(bit == 0 || bit == 1);
    // The result has one slot more than the input, because doubling plus the bit can add a digit,
    // and it is filled from the right. Example "57" with bit 1: 7·2+1=15 writes 5 with carry 1,
    // 5·2+1=11 writes 1 with carry 1, and the carry writes 1, giving "115". For "12" with bit 0
    // the spare slot stays '0' and mid(out) drops it, giving "24".
    QString result(number.size() + 1, u'0');
    int carry = bit;
    qsizetype out = result.size();
    for (qsizetype i = number.size() - 1; i >= 0; --i) {
        const int digit = 2 * (number.at(i).unicode() - u'0') + carry;
        result[--out] = QChar(u'0' + digit % 10);
        carry = digit / 10;
    }
    if (carry > 0)
        result[--out] = QChar(u'0' + carry);
    return result.mid(out);
}

// ---------------------------------------------------------------- TDruckBaumListe

void TDruckBaumListe::printBody()
{
    useDataFont();
    setupPage();
    m_indent = 0;   // the tree places each block itself
    // Einruecken is in millimetres and is converted to printer units, with negatives raised to 0.
    // The arc radius is half the indent, and the gap between blocks is the larger of the indent
    // and two m_boxY.
    m_treeIndent = qMax(0, printer().mmToX(options.Einruecken));
    m_radius = m_treeIndent / 2;
    m_gap = qMax(m_treeIndent, 2 * m_boxY);
    // The first report goes on the current page; each later one starts a new page headed by its
    // own title.
    bool first = true;
    for (qsizetype i = 0; i < persons.size(); ++i) {
        // m_done is kept so that printItem can report the same list index to step() while the tree
        // is walked.
        m_done = i;
        if (!step(i))
            return;
        const std::unique_ptr<TPersonDetail> person = recordStore()->getPersonDetail(persons.at(i));
        // A person that cannot be loaded (Id 0 or below) is skipped without starting a page.
        if (person->Id <= 0)
            continue;
        m_title = reportTitle(person.get());
        if (!first)
            startPageWithTitle(m_title);
        first = false;
        // The connectors, the chain and m_y belong to one report; m_y = -1 makes its first block
        // start at the page top.
        m_connectors.clear();
        m_chain.clear();
        m_onChain.clear();
        m_y = -1;
        printTree(person->Id);
        m_current = nullptr;
        // A cancellation during one tree ends the whole list, not just that report.
        if (m_cancelled)
            return;
    }
}

TDruckBaumListe::TPending TDruckBaumListe::probandItem(int proband, const QString &label) const
{
    TPending item;
    item.id = proband;
    item.label = label;
    item.level = 1;
    // The proband stands at the page's left edge on level 1, which has no connector because
    // connectors start at level 2.
    item.left = m_page.left();
    return item;
}

int TDruckBaumListe::generationLimit() const
{
    return qMax(1, options.maxGen);
}

TDruckBaumListe::TConnector &TDruckBaumListe::connector(int level)
{
    Q_ASSERT(level >= 2 && level <= generationLimit());
    // The table grows only as deep levels are reached; the index equals the level, so entries 0
    // and 1 stay unused.
    if (size_t(level) >= m_connectors.size())
        m_connectors.resize(size_t(level) + 1);
    return m_connectors[size_t(level)];
}

int TDruckBaumListe::childLeft(int left) const
{
    // Less than a third of the printable width would remain: the edge stays.
    const int right = m_page.right() + 1;
    // qint64 keeps the product from overflowing. Example: a page starting at 0 with width 1800,
    // left 1000 and indent 300 leaves 500; 3·500 = 1500 < 1800, so blocks stay at 1000.
    if (3 * qint64(right - (left + m_treeIndent)) < qint64(m_page.width()))
        return left;
    return left + m_treeIndent;
}

void TDruckBaumListe::trimChain(int level)
{
    // Only levels 1 … level−1 are kept, so entering level 3 leaves the proband and one level-2
    // person. A level of 1 or below empties the chain.
    while (m_chain.size() >= size_t(qMax(1, level))) {
        m_onChain.remove(m_chain.back());
        m_chain.pop_back();
    }
}

void TDruckBaumListe::pushChain(int id)
{
    m_chain.push_back(id);
    m_onChain.insert(id);
}

bool TDruckBaumListe::printItem(const TPending &item, const QString &shownLabel,
                                std::unique_ptr<TPersonDetail> &person)
{
    if (!step(m_done))
        return false;
    trimChain(item.level);
    person = recordStore()->getPersonDetail(item.id);
    // A missing person still returns true so the walk goes on; the caller's Id check then skips
    // its subtree.
    if (person->Id <= 0)
        return true;
    // newPage reads this flag to know whether the parent's vertical line must go on past this
    // block to a later sibling.
    if (item.level >= 2)
        connector(item.level).continues = item.continues;
    TPrintArea area;
    area.level = item.level;
    area.left = area.x = item.left;
    area.right = m_page.right() + 1;
    // The first block of a report starts at the page top; each later block starts m_gap below the
    // previous block's bottom.
    area.top = m_y < 0 ? m_page.top() : m_y + m_gap;
    area.bottom = m_page.bottom() + 1;
    // With numbering switched off the label is dropped, but the walk still uses item.label to
    // number deeper levels.
    m_y = printPersonBlock(*person, options.numerieren ? shownLabel : QString(), area);
    m_current = nullptr;
    // Only a block whose level can still have children records a connector, which starts at that
    // block's bottom (next.y = m_y).
    if (item.level < generationLimit()) {
        TConnector &next = connector(item.level + 1);
        // Once the indent stops, the deeper connectors share the line left
        // of the column of blocks instead of crossing their text.
        next.x = qMax(m_page.left(), childLeft(item.left) - m_treeIndent + m_radius);
        next.y = m_y;
    }
    return true;
}

void TDruckBaumListe::blockStarts(const TPrintArea &block)
{
    if (block.level < 2 || size_t(block.level) >= m_connectors.size())
        return;
    TPagePrinter &p = printer();
    const TConnector &c = m_connectors[size_t(block.level)];
    const int top = block.top;
    const int r = m_radius;
    // When the indent has stopped, the connector's x plus the radius reaches past the frame, so a
    // straight line down to the frame top replaces the arc.
    if (c.x + r > block.frameLeft) {
        // The indent stopped: the block stands below its parent's connector.
        p.drawLine(c.x, c.y, c.x, block.frameTop);
        return;
    }
    // The path runs down to r above the block's top, turns through the quarter arc, and then runs
    // along the top edge to the frame.
    p.drawLine(c.x, c.y, c.x, top - r);
    // The quarter from the circle's left point (180°) counter-clockwise to
    // its bottom point (270°).
    if (r > 0)
        p.drawArc(QRect(c.x, top - 2 * r, 2 * r, 2 * r), 180 * 16, 90 * 16);
    p.drawLine(c.x + r, top, block.frameLeft, top);
}

void TDruckBaumListe::newPage(TPrintArea &area)
{
    TPagePrinter &p = printer();
    const int pageTop = m_page.top();
    const int pageBottom = m_page.bottom() + 1;
    // carryOver finishes the line down to the page bottom and restarts it at the top of the next
    // page.
    auto carryOver = [&](TConnector &c) {
        if (c.y < pageBottom)
            p.drawLine(c.x, c.y, c.x, pageBottom);
        c.y = pageTop;
    };
    // A block that moves to the next page as a whole takes its connector
    // along; each entry is carried once, or its start would already be the
    // top of the next page.
    const int level = qMin(area.level, int(m_connectors.size()) - 1);
    for (int l = 2; l <= level; ++l) {
        TConnector &c = m_connectors[size_t(l)];
        if (c.continues || (l == area.level && !m_blockInProgress))
            carryOver(c);
    }
    // The connectors are finished before the base class moves on to the next page.
    TDruckListe::newPage(area);
}

// ---------------------------------------------------------------- the lists

QString TDruckVorfahrenListe::reportTitle(const TPersonDetail *person) const
{
    return u"Vorfahrenliste "_s + (person ? person->identText() : QString());
}

QString TDruckVorfahrenListe::defaultTextFileName() const
{
    return u"kl-vorf.txt"_s;
}

void TDruckVorfahrenListe::printTree(int proband)
{
    const QString start = ancestorStartNumber(startNumber);
    // Start 0: only the proband goes unlabelled; the ancestors count from 1.
    const bool unlabelled = start == QLatin1String("0");
    std::vector<TPending> pending{probandItem(proband, unlabelled ? u"1"_s : start)};
    while (!pending.empty()) {
        // The pending list is a stack. The mother is pushed before the father, so the father's
        // whole line prints first: from label "1", "3" is pushed, then "2", and "2" is popped
        // next.
        const TPending item = std::move(pending.back());
        pending.pop_back();
        std::unique_ptr<TPersonDetail> person;
        if (!printItem(item, unlabelled && item.level == 1 ? QString() : item.label, person))
            return;
        // A person at the generation limit, or already on the chain, is printed but its parents
        // are not pushed.
        if (person->Id <= 0 || item.level >= generationLimit() || onChain(person->Id))
            continue;
        pushChain(person->Id);
        const int left = childLeft(item.left);
        const bool mother = followsMothers() && person->Mutter >= 1;
        if (mother)
            pending.push_back({person->Mutter, ancestorParentNumber(item.label, 1), item.level + 1, left, false});
        if (person->Vater >= 1)
            pending.push_back({person->Vater, ancestorParentNumber(item.label, 0), item.level + 1, left, mother});
    }
}

QString TDruckVaterlinie::reportTitle(const TPersonDetail *person) const
{
    return u"Stammlinie "_s + (person ? person->identText() : QString());
}

QString TDruckNachkommenliste::reportTitle(const TPersonDetail *person) const
{
    return u"Nachkommenliste "_s + (person ? person->identText() : QString());
}

QString TDruckNachkommenliste::defaultTextFileName() const
{
    return u"kl-nachk.txt"_s;
}

void TDruckNachkommenliste::printTree(int proband)
{
    // Descendant labels extend the trimmed start label; an empty label makes the children "1",
    // "2", ….
    std::vector<TPending> pending{probandItem(proband, startNumber.trimmed())};
    while (!pending.empty()) {
        const TPending item = std::move(pending.back());
        pending.pop_back();
        std::unique_ptr<TPersonDetail> person;
        if (!printItem(item, item.label, person))
            return;
        if (person->Id <= 0 || item.level >= generationLimit() || onChain(person->Id))
            continue;
        pushChain(person->Id);
        const int left = childLeft(item.left);
        const std::unique_ptr<TChildren> children = recordStore()->getChildren(*person);
        const int count = children->count();
        // Children are pushed last to first, so child 1 is popped first; each child except the
        // last continues the line. Example, label "1" with three children: "1.3" (no continue),
        // then "1.2" and "1.1" (continue).
        for (int k = count; k >= 1; --k) {
            const QString number = QString::number(k);
            pending.push_back({children->at(k - 1)->Id, item.label.isEmpty() ? number : item.label + u'.' + number,
                               item.level + 1, left, k < count});
        }
    }
}
