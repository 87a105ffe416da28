#pragma once
// Field tables: the fields a reader or writer handles, as one table of
// entries instead of a member, key, type and copy spelt out per field. Each
// entry names its key (column, XML tag or file key), its kind (what the
// reader needs to know beyond the member: the column type, the value's
// conversion and format, whether an archive carries it), the member it
// fills, the value it takes when a document lacks it, the range a value must
// lie in (the place where the checks of damaged input live) and the first
// file version that carries it. Entries are literal types, so a table can be
// constexpr; the walkers below read, copy and check through the table.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "foundation/NumberText.h"

namespace krv {

template <class Key, class Owner, class Kind, class... Types>
struct BasicField {
    using OwnerType = Owner;
    using Member = std::variant<Types Owner::*...>;

    Key key;
    Kind kind;
    Member member;
    std::optional<double> whenMissing{};  // none: a missing value keeps the member's value
    std::optional<ValueRange> range{};    // numbers only; none: any value
    double fromVersion = 0.0;             // 0: every version
};

// The usual field, keyed by a name (a reader keyed by numbers, such as DXF
// group codes, uses BasicField with its number type).
template <class Owner, class Kind, class... Types>
using Field = BasicField<const char*, Owner, Kind, Types...>;

// Calls fn with the owner's member that the field names.
template <class F, class Owner, class Fn>
constexpr decltype(auto) VisitField(const F& field, Owner& owner, Fn&& fn)
{
    return std::visit([&](auto member) -> decltype(auto) { return fn(owner.*member); }, field.member);
}

// Calls fn(field, member) for every field of the table, in table order.
template <class Table, class Owner, class Fn>
constexpr void ForEachField(const Table& table, Owner& owner, Fn&& fn)
{
    for (const auto& field : table)
        VisitField(field, owner, [&](auto& value) { fn(field, value); });
}

// Copies every field of the table from one owner to the other.
template <class Table, class Owner>
constexpr void CopyFields(const Table& table, const Owner& from, Owner& to)
{
    for (const auto& field : table)
        std::visit([&](auto member) { to.*member = from.*member; }, field.member);
}

// The field of the given key (a name compared as text), or null.
template <class Table, class K>
constexpr auto FindField(const Table& table, const K& key) -> decltype(&*std::begin(table))
{
    for (const auto& field : table) {
        if constexpr (std::is_same_v<std::decay_t<decltype(field.key)>, const char*>) {
            if (std::string_view(field.key) == std::string_view(key))
                return &field;
        } else if (field.key == key) {
            return &field;
        }
    }
    return nullptr;
}

// The fields of a name-keyed table sorted by key (byte order), found by key
// through the range of fields with the key's first byte: a reader that meets
// keys in any order finds each in a few compares. Walking it gives the fields
// in key order.
template <class F>
class FieldIndex {
public:
    explicit FieldIndex(std::vector<F> fields) : m_Fields(std::move(fields))
    {
        std::sort(m_Fields.begin(), m_Fields.end(),
                  [](const F& x, const F& y) { return std::string_view(x.key) < std::string_view(y.key); });
        for (std::size_t i = 0; i < m_Fields.size(); ++i) {
            auto& r = m_ByFirst[static_cast<unsigned char>(m_Fields[i].key[0])];
            if (r.first == r.second)
                r.first = i;
            r.second = i + 1;
        }
    }

    // The field of the NUL-terminated key, or null.
    const F* Find(const char* key) const
    {
        const auto& r = m_ByFirst[static_cast<unsigned char>(key[0])];
        for (std::size_t i = r.first; i < r.second; ++i)
            if (std::strcmp(m_Fields[i].key, key) == 0)
                return &m_Fields[i];
        return nullptr;
    }

    auto begin() const { return m_Fields.begin(); }
    auto end() const { return m_Fields.end(); }
    std::size_t size() const { return m_Fields.size(); }

private:
    std::vector<F> m_Fields;
    std::array<std::pair<std::size_t, std::size_t>, 256> m_ByFirst{};
};

// True when the field has no range or the number lies in it (a NaN lies in
// no range).
template <class F>
constexpr bool InFieldRange(const F& field, double value)
{
    return !field.range || field.range->Contains(value);
}

// Sets a number member to the field's value for a missing key (converted to
// the member's type); false when the field has none or names no number.
template <class F, class Owner>
bool ApplyWhenMissing(const F& field, Owner& owner)
{
    if (!field.whenMissing)
        return false;
    return VisitField(field, owner, [&](auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_arithmetic_v<T>) {
            if constexpr (std::is_same_v<T, bool>)
                value = *field.whenMissing != 0.0;
            else
                value = static_cast<T>(*field.whenMissing);
            return true;
        } else {
            return false;
        }
    });
}

// One column of a table as an array in table order (the keys, the kinds),
// for an interface that wants them side by side.
template <class F, std::size_t N, class Projection>
constexpr auto FieldColumn(const std::array<F, N>& table, Projection projection)
{
    std::array<std::decay_t<decltype(projection(table[0]))>, N> column{};
    for (std::size_t i = 0; i < N; ++i)
        column[i] = projection(table[i]);
    return column;
}

template <class F, std::size_t N>
constexpr std::array<const char*, N> FieldKeys(const std::array<F, N>& table)
{
    return FieldColumn(table, [](const F& f) { return f.key; });
}

// Two tables one after the other, for layouts that share their first fields.
template <class F, std::size_t N, std::size_t M>
constexpr std::array<F, N + M> JoinFields(const std::array<F, N>& first, const std::array<F, M>& second)
{
    std::array<F, N + M> joined{};
    for (std::size_t i = 0; i < N; ++i)
        joined[i] = first[i];
    for (std::size_t i = 0; i < M; ++i)
        joined[N + i] = second[i];
    return joined;
}

}  // namespace krv
