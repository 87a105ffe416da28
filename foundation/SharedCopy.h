#pragma once
// Copy-on-write for large, mostly read records that many copies of an object
// hold: the copies share one record until one of them is to change it, and
// that one takes a record of its own first. A shared record is never changed,
// so copies on several threads may read it at the same time; each holder
// itself is changed by one thread at a time, like any other object.

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>

namespace krv {

// True when p's holder is the only one, so that it may change the object in
// place. A holder on another thread lets go of the record after its last read
// of it; the fence makes those reads happen before the change.
template <class T>
bool IsSoleHolder(const std::shared_ptr<T>& p)
{
    if (p.use_count() != 1)
        return false;
    std::atomic_thread_fence(std::memory_order_acquire);
    return true;
}

// A value of T whose copies share it until one is written. An empty value
// (T's default) takes no room.
template <class T>
class SharedCopy {
public:
    SharedCopy() = default;
    SharedCopy(const T& value) : p_(std::make_shared<T>(value)) {}        // NOLINT: converts like T
    SharedCopy(T&& value) : p_(std::make_shared<T>(std::move(value))) {}  // NOLINT: converts like T
    SharedCopy& operator=(const T& value)
    {
        if (p_ && IsSoleHolder(p_))
            *p_ = value;
        else
            p_ = std::make_shared<T>(value);
        return *this;
    }
    SharedCopy& operator=(T&& value)
    {
        p_ = std::make_shared<T>(std::move(value));
        return *this;
    }

    const T& Read() const { return p_ ? *p_ : Empty(); }
    const T& operator*() const { return Read(); }
    const T* operator->() const { return &Read(); }
    // The value to change, shared with no other copy. Mostly this copy holds
    // it alone already: that test is made in place, the taking apart out of
    // line.
    [[gnu::always_inline]] T& Write()
    {
        if (p_ && IsSoleHolder(p_))
            return *p_;
        return TakeOwn();
    }
    operator const T&() const { return Read(); }  // NOLINT: reads like T

    // For a container T, reading. A change goes through Write().
    auto size() const { return Read().size(); }
    bool empty() const { return Read().empty(); }
    auto begin() const { return Read().begin(); }
    auto end() const { return Read().end(); }
    void clear() { p_.reset(); }

    // Shares other's record when same() finds it equal to value; false, and
    // nothing changed, when it is not.
    template <class Same>
    bool ShareIfSame(const SharedCopy& other, const T& value, Same same)
    {
        return ShareIf(other, [&](const T& record) { return same(record, value); });
    }

    // Shares other's record when match() accepts it; false, and nothing
    // changed, when it does not.
    template <class Match>
    bool ShareIf(const SharedCopy& other, Match match)
    {
        if (!other.p_ || !match(*other.p_))
            return false;
        p_ = other.p_;
        return true;
    }

    // Whether another copy reads this copy's record too.
    bool IsShared() const { return p_ != nullptr && p_.use_count() > 1; }

    // Whether this copy and the other read the same record.
    bool SharesWith(const SharedCopy& other) const { return p_ != nullptr && p_ == other.p_; }

private:
    // A record of this copy's own: a new value, or a copy of the shared one.
    [[gnu::noinline]] T& TakeOwn()
    {
        if (!p_)
            p_ = std::make_shared<T>();
        else if (!IsSoleHolder(p_))
            p_ = std::make_shared<T>(*p_);
        return *p_;
    }
    static const T& Empty()
    {
        static const T empty{};
        return empty;
    }
    std::shared_ptr<T> p_;
};

// The last N values taken, on any thread: a value equal to one of them is
// shared with it instead of being stored once more. For records that many
// objects take from a few different ones.
template <class T, std::size_t N>
class RecentShares {
public:
    // target takes value, sharing the record of an equal recent one.
    template <class Same>
    void Take(SharedCopy<T>& target, T value, Same same)
    {
        const std::lock_guard lock(mutex_);
        for (const auto& r : recent_)
            if (target.ShareIfSame(r, value, same))
                return;
        target = std::move(value);
        recent_[next_++ % N] = target;
    }

    // target shares a recent record that match() accepts, or else takes
    // make()'s value; the value is built only when no recent one will do.
    template <class Match, class Make>
    void TakeMatching(SharedCopy<T>& target, Match match, Make make)
    {
        const std::lock_guard lock(mutex_);
        for (const auto& r : recent_)
            if (target.ShareIf(r, match))
                return;
        T value = make();
        target = std::move(value);
        recent_[next_++ % N] = target;
    }

    // target shares a recent record that same() finds equal to its own;
    // otherwise its record is kept and offered to later callers.
    template <class Same>
    void Share(SharedCopy<T>& target, Same same)
    {
        const std::lock_guard lock(mutex_);
        const T& own = target.Read();
        for (const auto& r : recent_) {
            if (target.SharesWith(r))
                return;
            if (target.ShareIf(r, [&](const T& record) { return same(record, own); }))
                return;
        }
        recent_[next_++ % N] = target;
    }

private:
    std::mutex mutex_;
    std::array<SharedCopy<T>, N> recent_;
    std::size_t next_ = 0;
};

}  // namespace krv
