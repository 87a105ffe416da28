#pragma once
// CValueArray<T>: a growable array of values with the index checks of the
// original class library: an index outside the array throws krv::RangeError.
// It is the common base of the module's arrays of points, lines, triangles and
// contours.

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/Errors.h"

template <class T>
class CValueArray {
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    CValueArray() = default;
    CValueArray(std::initializer_list<T> init) : m_data(init) {}
    explicit CValueArray(std::vector<T> data) : m_data(std::move(data)) {}
    CValueArray(const CValueArray&) = default;
    CValueArray(CValueArray&&) noexcept = default;
    CValueArray& operator=(const CValueArray&) = default;
    CValueArray& operator=(CValueArray&&) noexcept = default;

    int GetSize() const { return static_cast<int>(m_data.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_data.empty(); }
    int GetUpperBound() const { return GetSize() - 1; }

    // New size; new elements are default values. A negative size throws.
    void SetSize(int n)
    {
        if (n < 0)
            krv::ThrowRange("CValueArray::SetSize: negative size");
        m_data.resize(static_cast<std::size_t>(n));
    }
    void RemoveAll() { m_data.clear(); }
    void FreeExtra() { m_data.shrink_to_fit(); }
    void Reserve(int n)
    {
        if (n > 0)
            m_data.reserve(static_cast<std::size_t>(n));
    }

    // Appends a copy; answers its index.
    int Add(const T& v)
    {
        m_data.push_back(v);
        return GetSize() - 1;
    }
    int Add(T&& v)
    {
        m_data.push_back(std::move(v));
        return GetSize() - 1;
    }
    // Appends all elements of the other array; answers the index of the first.
    int Append(const CValueArray& other)
    {
        const int first = GetSize();
        m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end());
        return first;
    }
    void Copy(const CValueArray& other)
    {
        if (this != &other)
            m_data = other.m_data;
    }

    const T& GetAt(int i) const { return m_data[Checked(i)]; }
    T& ElementAt(int i) { return m_data[Checked(i)]; }
    void SetAt(int i, const T& v) { m_data[Checked(i)] = v; }
    T& operator[](int i) { return m_data[Checked(i)]; }
    const T& operator[](int i) const { return m_data[Checked(i)]; }

    // Inserts count copies at i (0..size); other positions throw.
    void InsertAt(int i, const T& v, int count = 1)
    {
        if (i < 0 || i > GetSize() || count < 0)
            krv::ThrowRange("CValueArray::InsertAt: index out of range");
        m_data.insert(m_data.begin() + i, static_cast<std::size_t>(count), v);
    }
    // Removes count elements from i on; a range outside the array throws.
    void RemoveAt(int i, int count = 1)
    {
        if (i < 0 || count < 0 || i + count > GetSize())
            krv::ThrowRange("CValueArray::RemoveAt: index out of range");
        m_data.erase(m_data.begin() + i, m_data.begin() + i + count);
    }

    T* GetData() { return m_data.data(); }
    const T* GetData() const { return m_data.data(); }

    iterator begin() { return m_data.begin(); }
    iterator end() { return m_data.end(); }
    const_iterator begin() const { return m_data.begin(); }
    const_iterator end() const { return m_data.end(); }
    std::size_t size() const { return m_data.size(); }
    bool empty() const { return m_data.empty(); }

    std::vector<T>& Values() { return m_data; }
    const std::vector<T>& Values() const { return m_data; }

protected:
    std::size_t Checked(int i) const
    {
        if (i < 0 || i >= GetSize())
            krv::ThrowRange("CValueArray: index out of range");
        return static_cast<std::size_t>(i);
    }

    std::vector<T> m_data;
};
