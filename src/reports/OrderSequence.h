#pragma once
#include <QtGlobal>

#include <random>
#include <span>
#include <vector>

// A sequence of the items 0 … n−1 in an order that changes by moves, with
// the position of an item and the item at a position both in O(log n): an
// implicit treap (a binary tree ordered by position, balanced by random
// priorities, each node knowing its subtree size and its parent).
//
// Invariants: m_size[x] = 1 + m_size[left] + m_size[right] for every node;
// m_parent[child] names the node whose left or right is that child; the
// priorities of a parent are not below those of its children. The item is
// the node: node x holds item x.
class TOrderSequence
{
public:
    // `initial` is a permutation of 0 … n−1: the first order.
    explicit TOrderSequence(std::span<const int> initial)
        : m_left(initial.size(), kNone)
        , m_right(initial.size(), kNone)
        , m_parent(initial.size(), kNone)
        , m_size(initial.size(), 1)
        , m_priority(initial.size())
    {
        std::mt19937 random(0x4b4c);   // fixed: the same shape on every run
        for (quint32 &p : m_priority)
            p = quint32(random());
        // The Cartesian tree of the priorities along the sequence, on a stack
        // of the right spine.
        std::vector<int> spine;
        for (const int x : initial) {
            int last = kNone;
            while (!spine.empty() && m_priority[size_t(spine.back())] < m_priority[size_t(x)]) {
                last = spine.back();
                spine.pop_back();
            }
            setLeft(x, last);
            if (!spine.empty())
                setRight(spine.back(), x);
            spine.push_back(x);
        }
        m_root = spine.empty() ? kNone : spine.front();
        if (m_root != kNone) {
            m_parent[size_t(m_root)] = kNone;
            fixSizes(m_root);
        }
    }

    int size() const { return m_root == kNone ? 0 : m_size[size_t(m_root)]; }

    // The item at 0-based `index` (0 <= index < size()).
    int at(int index) const
    {
        Q_ASSERT(index >= 0 && index < size());
        int x = m_root;
        for (;;) {
            const int leftSize = sizeOf(m_left[size_t(x)]);
            if (index < leftSize) {
                x = m_left[size_t(x)];
            } else if (index == leftSize) {
                return x;
            } else {
                index -= leftSize + 1;
                x = m_right[size_t(x)];
            }
        }
    }

    // The 0-based position of `item`.
    int indexOf(int item) const
    {
        int index = sizeOf(m_left[size_t(item)]);
        for (int x = item, p = m_parent[size_t(x)]; p != kNone; x = p, p = m_parent[size_t(p)]) {
            if (m_right[size_t(p)] == x)
                index += sizeOf(m_left[size_t(p)]) + 1;
        }
        return index;
    }

    // Takes the item at `from` out and puts it at `to`, an index of the
    // sequence without it: the item ends at position `to`.
    void move(int from, int to)
    {
        Q_ASSERT(from >= 0 && from < size() && to >= 0 && to < size());
        int before, rest, item, after;
        split(m_root, from, before, rest);
        split(rest, 1, item, after);
        const int without = merge(before, after);
        split(without, to, before, after);
        m_root = merge(merge(before, item), after);
        m_parent[size_t(m_root)] = kNone;
    }

    std::vector<int> items() const
    {
        std::vector<int> out;
        out.reserve(size_t(size()));
        std::vector<int> stack;
        for (int x = m_root; x != kNone || !stack.empty();) {
            while (x != kNone) {
                stack.push_back(x);
                x = m_left[size_t(x)];
            }
            x = stack.back();
            stack.pop_back();
            out.push_back(x);
            x = m_right[size_t(x)];
        }
        return out;
    }

private:
    static constexpr int kNone = -1;

    int sizeOf(int x) const { return x == kNone ? 0 : m_size[size_t(x)]; }
    void update(int x) { m_size[size_t(x)] = 1 + sizeOf(m_left[size_t(x)]) + sizeOf(m_right[size_t(x)]); }
    void setLeft(int x, int child)
    {
        m_left[size_t(x)] = child;
        if (child != kNone)
            m_parent[size_t(child)] = x;
    }
    void setRight(int x, int child)
    {
        m_right[size_t(x)] = child;
        if (child != kNone)
            m_parent[size_t(child)] = x;
    }
    // Sizes of the tree under `root` after the build (post-order, no recursion).
    void fixSizes(int root)
    {
        std::vector<int> order;
        std::vector<int> stack{root};
        while (!stack.empty()) {
            const int x = stack.back();
            stack.pop_back();
            order.push_back(x);
            if (m_left[size_t(x)] != kNone)
                stack.push_back(m_left[size_t(x)]);
            if (m_right[size_t(x)] != kNone)
                stack.push_back(m_right[size_t(x)]);
        }
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            update(*it);
    }
    // The first `count` items of `t` into `a`, the rest into `b`. The
    // recursion is as deep as the treap: O(log n) expected.
    void split(int t, int count, int &a, int &b)
    {
        if (t == kNone) {
            a = b = kNone;
            return;
        }
        const int leftSize = sizeOf(m_left[size_t(t)]);
        if (count <= leftSize) {
            int l, r;
            split(m_left[size_t(t)], count, l, r);
            setLeft(t, r);
            update(t);
            a = l;
            b = t;
        } else {
            int l, r;
            split(m_right[size_t(t)], count - leftSize - 1, l, r);
            setRight(t, l);
            update(t);
            a = t;
            b = r;
        }
        if (a != kNone)
            m_parent[size_t(a)] = kNone;
        if (b != kNone)
            m_parent[size_t(b)] = kNone;
    }
    int merge(int a, int b)
    {
        if (a == kNone)
            return b;
        if (b == kNone)
            return a;
        if (m_priority[size_t(a)] > m_priority[size_t(b)]) {
            setRight(a, merge(m_right[size_t(a)], b));
            update(a);
            return a;
        }
        setLeft(b, merge(a, m_left[size_t(b)]));
        update(b);
        return b;
    }

    std::vector<int> m_left, m_right, m_parent, m_size;
    std::vector<quint32> m_priority;
    int m_root = kNone;
};
