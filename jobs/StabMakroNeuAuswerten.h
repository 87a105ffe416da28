#pragma once
// Interpreting one macro call of a BG again, as the separating cuts and the
// joins across sections need it.
//
// Stand-in: the BG data does not yet offer its own re-evaluation of a call
// (CBgDaten::MakroEintragNeuAuswerten); this one removes the call's entries,
// places the call on its side, hands the BG its parameters and interprets it.

class CBgDaten;
class CMakroEintrag;

namespace krv {

// 0 when the call was interpreted again, 1 on failure (status 3, the
// call's error record says why).
int MakroEintragNeuAuswerten(CBgDaten& bg, CMakroEintrag& call, int auftrag);

}  // namespace krv
