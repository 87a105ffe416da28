#pragma once
// CAnschlag: a stop of the machine, made from a magazine place record: its
// type, position, extent and the clamps that belong to it.

#include <vector>

#include "foundation/Vektor.h"
#include "platform/Object.h"

class CMagazinePlaceMainData;

class CAnschlag : public CObject {
    DECLARE_DYNCREATE(CAnschlag)

public:
    CAnschlag() = default;
    // State 0; type, position, extent and assigned clamps from the record.
    explicit CAnschlag(const CMagazinePlaceMainData& record);
    CAnschlag(const CAnschlag&) = default;
    CAnschlag& operator=(const CAnschlag&) = default;
    ~CAnschlag() override = default;

    int m_nZustand = 0;                         // the machine sets 1 when it adds the stop
    int m_nAnschlagTyp = 0;                     // stop type
    CVektor m_Position;                         // stop position
    CVektor m_Ausdehnung;                       // stop extent
    std::vector<int> m_ZugehoerigeSpannboecke;  // numbers of the assigned clamps
};
