#include "foundation/ErrorTable.h"

namespace krv {
namespace {

constexpr ErrorEntry kEntries[] = {
#define KRV_ERROR(name, number, kind, text) {number, #name, kind, text},
#include "foundation/ErrorTable.def"
#undef KRV_ERROR
    {0, "kErrNone", 0, 0},
};

}  // namespace

std::span<const ErrorEntry> ErrorTable()
{
    // The closing entry only keeps the array non-empty while the table fills.
    return {kEntries, std::size(kEntries) - 1};
}

const ErrorEntry* FindError(int number)
{
    for (const ErrorEntry& entry : ErrorTable()) {
        if (entry.number == number)
            return &entry;
    }
    return nullptr;
}

}  // namespace krv
