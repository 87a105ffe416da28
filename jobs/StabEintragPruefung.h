#pragma once
// What a bar's check of its merged machine entries asks of the interference
// contours and of the NC program: both live in folders above jobs/, so the
// bar reaches them through this interface; module/ installs the
// implementation. Without one, every entry that needs these checks fails its
// check (the bar cannot tell whether the machining fits).

class CBasisEintrag;
class CKollQuader;
class CVektor;

namespace krv {

class BarEntryChecks {
public:
    virtual ~BarEntryChecks();
    // Whether a copy of the entry's spindle contour, moved back by the
    // insertion vector of its tool box, meets the box (no collision when
    // the contour has no tool box).
    virtual bool CollidesWithMaterial(CBasisEintrag& entry, CKollQuader& box, bool regionMode2, bool withoutTool,
                                      bool toolOnly) = 0;
    // The envelope vectors E3 and E4 of the entry's traverse range (kind 0,
    // cached); false when they cannot be computed.
    virtual bool SafeEnvelopes(CBasisEintrag& entry, CVektor& e3, CVektor& e4) = 0;
    // The NC program's check of the entry's travel against the axis
    // boundaries of the machine type: 0 passes, any other value fails.
    virtual int CheckTravel(int machineType, CBasisEintrag& entry) = 0;
};

// The installed checks (not owned), or null.
BarEntryChecks* GetBarEntryChecks();
void SetBarEntryChecks(BarEntryChecks* checks);

}  // namespace krv
