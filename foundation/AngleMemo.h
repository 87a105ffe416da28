#pragma once
// The three angles worked out lately from six numbers (two vectors), kept
// per thread: the systems and axes of a part lie on few sides, so the same
// inputs come again and again. Inputs are matched by their bits, so a match
// gives the very same angles; the angles must follow from the six numbers
// alone. Each Tag (a type of the user's own) has a store of its own.

#include <array>
#include <cstddef>
#include <cstring>

namespace krv {

template <typename Tag>
class AngleMemo {
public:
    // The angles of input: those kept for it, or compute(angles) then kept.
    template <typename Compute>
    static void Get(const double (&input)[6], double (&angles)[3], Compute&& compute)
    {
        Store& store = t_store;
        for (std::size_t i = 0; i < store.used; ++i) {
            const Entry& e = store.entries[i];
            if (std::memcmp(e.input, input, sizeof input) == 0) {
                std::memcpy(angles, e.angles, sizeof angles);
                return;
            }
        }
        compute(angles);
        Entry& added = store.entries[store.next];
        std::memcpy(added.input, input, sizeof input);
        std::memcpy(added.angles, angles, sizeof angles);
        store.next = (store.next + 1) % store.entries.size();
        if (store.used < store.entries.size())
            ++store.used;
    }

private:
    struct Entry {
        double input[6];
        double angles[3];
    };
    // Trivially destructible: a thread-local object with a destructor would
    // keep a library that holds it from being unloaded.
    struct Store {
        std::array<Entry, 8> entries;
        std::size_t used = 0;
        std::size_t next = 0;
    };
    static inline thread_local Store t_store;
};

}  // namespace krv
