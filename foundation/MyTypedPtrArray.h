#pragma once
// A typed array of owned objects. CMyTypedPtrArray<CFoo*> (or CMyTypedPtrArray<CFoo>)
// holds std::unique_ptr<CFoo>; DeleteAll destroys the objects in index order
// through their virtual destructors and empties the array.

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Errors.h"

template <class T>
class CMyTypedPtrArray : public std::vector<std::unique_ptr<std::remove_pointer_t<T>>> {
public:
    using element_type = std::remove_pointer_t<T>;
    using pointer_type = element_type*;
    using Base = std::vector<std::unique_ptr<element_type>>;
    using Base::Base;

    // Destroys every non-null element in index order, then empties the array.
    void DeleteAll()
    {
        for (auto& p : *this)
            p.reset();
        Base::clear();
    }

    int GetSize() const { return static_cast<int>(Base::size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return Base::empty(); }
    int GetUpperBound() const { return GetSize() - 1; }

    // The element at i (may be null); throws krv::RangeError outside 0..size-1.
    pointer_type GetAt(int i) const { return Slot(i).get(); }
    pointer_type operator[](int i) const { return GetAt(i); }
    std::unique_ptr<element_type>& ElementAt(int i) { return Slot(i); }

    // Appends an owned object; answers its index.
    int Add(std::unique_ptr<element_type> p)
    {
        Base::push_back(std::move(p));
        return GetSize() - 1;
    }
    // Replaces (and destroys) the element at i.
    void SetAt(int i, std::unique_ptr<element_type> p) { Slot(i) = std::move(p); }
    void InsertAt(int i, std::unique_ptr<element_type> p)
    {
        if (i < 0 || i > GetSize())
            krv::ThrowRange("CMyTypedPtrArray::InsertAt");
        Base::insert(Base::begin() + i, std::move(p));
    }
    // Takes the element at i out of the array without destroying it.
    std::unique_ptr<element_type> Detach(int i)
    {
        std::unique_ptr<element_type> p = std::move(Slot(i));
        Base::erase(Base::begin() + i);
        return p;
    }
    // Removes and destroys count elements from i on.
    void RemoveAt(int i, int count = 1)
    {
        if (i < 0 || count < 0 || i + count > GetSize())
            krv::ThrowRange("CMyTypedPtrArray::RemoveAt");
        Base::erase(Base::begin() + i, Base::begin() + i + count);
    }

private:
    std::unique_ptr<element_type>& Slot(int i)
    {
        if (i < 0 || i >= GetSize())
            krv::ThrowRange("CMyTypedPtrArray index");
        return Base::operator[](static_cast<std::size_t>(i));
    }
    const std::unique_ptr<element_type>& Slot(int i) const
    {
        if (i < 0 || i >= GetSize())
            krv::ThrowRange("CMyTypedPtrArray index");
        return Base::operator[](static_cast<std::size_t>(i));
    }
};
