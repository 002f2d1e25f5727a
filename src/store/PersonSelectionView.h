#pragma once

// What output functions need of the person selection: whether a person is
// in it. The person selection implements it; tests use a set.
class TPersonSelectionView
{
public:
    virtual ~TPersonSelectionView() = default;
    virtual bool IsPersonSelected(int id) const = 0;
};
