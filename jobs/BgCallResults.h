#pragma once
// What the macro calls of a BG left behind that their own states do not say.

class CBgDaten;
class CMakroEintrag;

namespace krv {

// A call that was interpreted and made no machine entry is a warning naming
// the part and the macro, added to the BG's notices (m_Hinweise) for the
// operation that evaluates it to report; the part stays as machinable as its
// other calls make it.
void NoteIfCallMadeNoEntries(CBgDaten& bg, const CMakroEintrag& call);
// After the converted macros of the BG were converted at the level: a macro
// whose formulas could not be evaluated is not machinable (error 3005
// naming it and the formula); an interpreted macro file that made no entry
// is the warning above; a call that failed without a number gets 3005 naming
// the macro and the part. Disabled macros are left alone.
void RecordConversionResults(CBgDaten& bg, int level);

}  // namespace krv
