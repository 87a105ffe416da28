#pragma once
// CErrorEntry: one message of the PLC: where its number came from (kind), its
// state (1 came, 2 still present, 3 gone), its class from the help text, the
// number, the times it came and went, and its text.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Object.h"

class CErrorEntry : public CObject {
public:
    // States.
    static constexpr int kGekommen = 1;
    static constexpr int kAnstehend = 2;
    static constexpr int kGegangen = 3;
    // Class of an entry without a help-text line.
    static constexpr int kKlasseUnbekannt = 10;

    CErrorEntry() = default;
    CErrorEntry(const CErrorEntry&) = default;
    CErrorEntry& operator=(const CErrorEntry&) = default;
    // State 1 sets the came time to now, state 3 the gone time.
    CErrorEntry(int art, int zustand, int nummer, std::string text, int klasse);
    ~CErrorEntry() override = default;

    // Sets the state; 1 and 3 stamp the came and gone time with now.
    void SetZustand(int zustand);

    // Seconds since the epoch.
    static int64_t Jetzt();

    int m_nArt = 0;
    int m_nZustand = 0;
    int m_nKlasse = kKlasseUnbekannt;
    int m_nNummer = 0;
    int64_t m_tGekommen = 0;
    int64_t m_tGegangen = 0;
    std::string m_strText;
};

// The class of a help-text line from its first four characters: "SMA " 0,
// "SFVA" 1, "SFA " 2, "SVA " 3, "WA  " 9, anything else 10.
int FehlerKlasseAusZeile(const std::string& zeile);

// One entry in state 1 for the PLC number of that kind, with the text and
// class of the matching line of the active machine's error help texts
// ("Fehlerhilfstexte.txt"): the lines from the second one on, sorted by the
// five-digit number that starts at a line's first digit, are searched for
// the number's last five digits. Without a match: class 10 and the first
// line as text.
CErrorEntry CreateErrorEntry(int art, int nummer);
// The same over given help-text lines.
CErrorEntry CreateErrorEntry(int art, int nummer, const std::vector<std::string>& zeilen);
