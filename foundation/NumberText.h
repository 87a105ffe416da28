#pragma once
// Numbers read from configuration and job files. A value is taken only when
// its whole text is one finite decimal number: "14x50", "nan", "inf",
// "1e400", a word or an empty text are damaged values, never 0 or the
// number at the text's start.

#include <optional>
#include <string>
#include <string_view>

namespace krv {

// The number that the whole text is (blanks around it and one leading '+'
// allowed; decimal point, exponent), when it is finite.
std::optional<double> ReadFiniteNumber(std::string_view text);

// The whole number in the int range that the whole text is.
std::optional<int> ReadWholeNumber(std::string_view text);

// The values a number read from a file may take, both ends included.
struct ValueRange {
    double lo;
    double hi;
    bool Contains(double v) const { return v >= lo && v <= hi; }
};

// "NAME = VALUE is not a valid value (allowed LO to HI)": the text of an
// error about a value outside its range, naming the key and the value as the
// file has them.
std::string ValueRangeText(std::string_view key, std::string_view value, const ValueRange& range);

}  // namespace krv
