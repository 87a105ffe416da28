#pragma once
// The rows that the profile comparison dialog of this machine adds for the
// YRK block of two profiles, after the rows of the base dialog. The dialog
// itself belongs to the user interface; it hands its row list in as
// IProfilVergleichListe (its AddCompareRow adds a row only when the texts
// differ or all rows are shown, and marks differing rows).
//
// The two records are only read: comparing never reloads or changes them.

#include <string>

class CProfileDataYrk;

class IProfilVergleichListe {
public:
    virtual ~IProfilVergleichListe() = default;
    // label: the host's text of the label id.
    virtual void AddCompareRow(unsigned labelId, const std::string& label, const std::string& wert1,
                               const std::string& wert2, bool erzwungen) = 0;
};

// Adds the 19 rows (labels 34051, 34052, 34054, 34053, 34055, 34056, 34058,
// 34057, 103, 209, 104 .. 108, 110 .. 113), not forced.
void ProfilVergleichZeilenYrk(IProfilVergleichListe& liste, const CProfileDataYrk& erstes,
                              const CProfileDataYrk& zweites);
