#pragma once
// The module's error and message numbers with their names, kinds and texts.
// Code names a number by its enumerator; the table lets tests and the host
// stand-in look a number up.

#include <span>

namespace krv {

enum ErrorNumber : int {
    kErrNone = 0,
#define KRV_ERROR(name, number, kind, text) name = number,
#include "foundation/ErrorTable.def"
#undef KRV_ERROR
};

struct ErrorEntry {
    int number;
    const char* name;
    int kind;
    unsigned text;
};

// Every entry, in the order of the table file.
std::span<const ErrorEntry> ErrorTable();
// The entry of this number; nullptr when the table has none.
const ErrorEntry* FindError(int number);

}  // namespace krv
