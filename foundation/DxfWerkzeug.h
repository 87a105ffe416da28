#pragma once
// WerkzeugDxfAufbereiten: completes a tool drawing for the tool pages: the
// tool itself as block "WERKZEUG" and a generated outline of the tool holder
// on layer "AUFN_1", with a copy on layer "KOLL_1".

class CDxfDaten;

// a = total length of the holder outline, b = width of its lower part,
// c = height of its upper part (0 or less: no upper part), d = width of the
// upper part, all in millimetres. The outline hangs from the origin
// downwards, centred on X = 0. Layers "AUFN_1" and "KOLL_1" are replaced, a
// missing block "WERKZEUG" is added (an existing one is kept), the extents
// are recomputed and marked valid.
void WerkzeugDxfAufbereiten(CDxfDaten& daten, double a, double b, double c, double d);
