#pragma once
// The jump marks of one script file: up to 100 "Sprungziel" labels with the
// line counter at which they were met and the position of the line after
// them, filled and used by the jump evaluation of the base entries.

#include <array>
#include <string>

#include "platform/Object.h"

class CBasisSprungmarken : public CObject {
public:
    static constexpr int kMaxMarken = 100;

    struct Sprungmarke {
        int m_nZeilenNr = 0;     // line counter of the evaluation at the "Sprungziel" line
        std::string m_strLabel;  // text after the first colon of the "Sprungziel" line
        int m_nPosition = -1;    // line-list position of the line after it
    };

    CBasisSprungmarken() = default;
    CBasisSprungmarken(const CBasisSprungmarken&) = default;
    CBasisSprungmarken& operator=(const CBasisSprungmarken&) = default;
    ~CBasisSprungmarken() override = default;

    int GetAnzahl() const { return m_nAnzahl; }
    // Sets the number of marks in use; krv::RangeError outside 0..100.
    void SetAnzahl(int anzahl);
    // Mark i of the fixed table (0..99); krv::RangeError outside.
    Sprungmarke& GetMarke(int i);
    const Sprungmarke& GetMarke(int i) const;
    // Appends a mark; false when all 100 are in use.
    bool Hinzufuegen(int zeilenNr, const std::string& label, int position);
    // Index of the first mark in use with this label, -1 when none.
    int Suchen(const std::string& label) const;
    void Leeren();

    int m_nAnzahl = 0;
    std::array<Sprungmarke, kMaxMarken> m_Marken;
};
