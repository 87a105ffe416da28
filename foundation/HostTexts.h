#pragma once
// Numbers of the host's string-table texts that several subsystems show.
// A text that one file alone shows is named in that file.

namespace krv {

inline constexpr unsigned kTextKeinHalter = 33104;        // the holder name that means "no holder"
inline constexpr unsigned kTextDateiNichtLesbar = 33861;  // a file ("%1") cannot be read
inline constexpr unsigned kTextVariableFehlt = 34547;     // a machine variable ("%1") cannot be evaluated
inline constexpr unsigned kTextMaschinendaten = 34757;    // the machine data cannot be loaded or written

}  // namespace krv
