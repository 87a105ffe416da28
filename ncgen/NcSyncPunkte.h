#pragma once
// The synchronisation-point table of one virtual NC channel: numbers the
// points the channel sets, remembers where in work group 0 each was set, and
// keeps the numbers of set points rising in the order in which they are set.
// Table indexes 0..29 are the fixed points, 30.. the dynamic points.

#include <cstdint>
#include <vector>

class CNcSyncPunkte {
public:
    static constexpr int kFest = 30;
    static constexpr int kVorhanden = 1;
    static constexpr int kGewartet = 2;
    static constexpr int kGesetzt = 4;

    struct Punkt {
        int32_t nummer = -1;
        int32_t flags = 0;
        int32_t tabellenIndex = -1;
    };

    CNcSyncPunkte();

    // Sets the number of dynamic points that the next Init makes.
    void SetDynamischeAnzahl(int count) { m_nDynamisch = count < 0 ? 0 : count; }
    int GetDynamischeAnzahl() const { return m_nDynamisch; }

    // Kinds 0 to 5 (one per channel); a reset restarts the numbers at 1.
    bool Init(int kind, bool reset);
    bool AllocateDynamic(int point);

    int TabellenGroesse() const { return static_cast<int>(m_TabNummer.size()); }

    int32_t m_nDynamisch = 10;
    int32_t m_nNaechste = 1;
    std::vector<int32_t> m_TabNummer;    // per table index: number when set, -1
    std::vector<int32_t> m_TabPosition;  // per table index: index in work group 0, -1
    std::vector<Punkt> m_Fest;
    std::vector<Punkt> m_Dynamisch;
};
