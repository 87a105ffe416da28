#pragma once
// The direction in which a tool enters the material from a machining side.

#include "foundation/Vektor.h"
#include "macros/BasisEintrag.h"

// Side 1 top (down into the part), 2 right, 3 bottom, 4 left, 5 start, 6
// end; any other side counts as the top.
inline CVektor ToolDirectionOfSide(int side)
{
    switch (side) {
    case 2: return CVektor(0.0, 1.0, 0.0);
    case 3: return CVektor(0.0, 0.0, 1.0);
    case 4: return CVektor(0.0, -1.0, 0.0);
    case 5: return CVektor(1.0, 0.0, 0.0);
    case 6: return CVektor(-1.0, 0.0, 0.0);
    default: return CVektor(0.0, 0.0, -1.0);
    }
}

// The direction into the material of the entry's machining side.
inline CVektor ToolDirectionOf(const CBasisEintrag& entry)
{
    return ToolDirectionOfSide(entry.GetBearbeitungsseite());
}
