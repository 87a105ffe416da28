#pragma once
// CProfilLage: the orientation record that the bar data hand to
// CProfilDaten::SetLage: a machining side (0 to 6) and an orientation index
// (0 to 3). The bar data own it (a record of their side table may derive from
// it); the profile only keeps a non-owning pointer to the last one applied.

#include <cstdint>

struct CProfilLage {
    int32_t m_nSeite = 0;      // machining side 0..6
    int32_t m_nLageIndex = 0;  // orientation index 0..3
};
