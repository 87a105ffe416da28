#pragma once
// ChangeStamp: a number that an object takes anew with each change of its
// data. Stamps come from one counter for the whole process, so no two objects
// and no two states ever share one: an equal stamp means the same object in
// the same state. A copy is a new object and takes a new stamp.

#include <atomic>
#include <cstdint>

namespace krv {

class ChangeStamp {
public:
    ChangeStamp() : m_nValue(Next()) {}
    ChangeStamp(const ChangeStamp&) : m_nValue(Next()) {}
    ChangeStamp& operator=(const ChangeStamp&)
    {
        Renew();
        return *this;
    }
    ~ChangeStamp() = default;

    void Renew() { m_nValue = Next(); }
    std::uint64_t Value() const { return m_nValue; }

private:
    static std::uint64_t Next()
    {
        static std::atomic<std::uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }

    std::uint64_t m_nValue;
};

}  // namespace krv
