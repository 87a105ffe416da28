#pragma once
// CBgKopfdatenPtrArray: the job's BG headers, owned, kept in ascending
// byte-wise order of the BG name so that lookups use binary search. Every
// operation that adds headers sorts the list afterwards.
//
// The bars that carry a BG are looked up through a hook that the bar list
// installs (SetBarProfileLookup), so the header list needs no bar class.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/MyTypedPtrArray.h"
#include "jobs/BgKopfdaten.h"

class CBgDaten;

namespace krv {
class ProgressDialog;
}

namespace krv {

// What the header check needs of a bar: its profile type and its name
// ("Stab_S"/"Stab_E" and the number "%05d").
struct BarProfileInfo {
    std::string profilTyp;
    std::string name;
};
// Finds the bar of a bar number; false when the job has no such bar.
using BarProfileLookup = bool (*)(uint32_t stabNummer, BarProfileInfo& info);
// Installs the lookup (null removes it: no bar is then found).
void SetBarProfileLookup(BarProfileLookup lookup);

}  // namespace krv

class CBgKopfdatenPtrArray : public CMyTypedPtrArray<CBgKopfdaten> {
public:
    // The header with exactly this name, or null.
    CBgKopfdaten* GetBgKopfDatenPtr(const std::string& bgName) const;
    // A copy of that header; null when the name is not listed.
    std::unique_ptr<CBgKopfdaten> GetBgKopfDatenCopy(const std::string& bgName) const;
    // Marks the headers whose name begins with the 8-character prefix and
    // that have a (cyclic) neighbour with the same prefix; collects them in
    // out and answers how many were collected.
    int GruppenKennungSetzen(const std::string& praefix, std::vector<CBgKopfdaten*>& out);

    // The text after the last '\' (or '/') of a path.
    static std::string DateiNameAusPfad(const std::string& pfad);
    // A name without a final ".xml".
    static std::string NameOhneXml(const std::string& name);
    // Index of the header of that name by linear search, -1 when none.
    int IndexVonName(const std::string& bgName) const;
    void NachNameSortieren();
    // Appends a header (owned from now on) and sorts the list.
    void Hinzufuegen(std::unique_ptr<CBgKopfdaten> kopf);
    // The first of "<name up to its last '.'>.%02d" for k from start to 99
    // that is not listed; false with name emptied when the header's name has
    // no '.' or all are taken.
    bool FreienBgNamenFinden(const CBgKopfdaten& kopf, int start, std::string& name) const;

    // Machinability of freshly evaluated BG data; copies its header's
    // not-machinable, warning and locked-macros flags into the listed header
    // (geaendert tells whether one differed). 3 when the BG is not listed.
    int AusBgDatenAktualisieren(CBgDaten& bg, bool& geaendert);
    // True when every bar that carries the BG has the header's profile type;
    // each bar of another type gives the BG error 7077 and state 3 (unless its
    // state already is 3 or more).
    static bool StabZuordnungPruefen(const CBgKopfdaten& kopf, CBgDaten& bg);
    // Adds the headers of every BG of the job directory that the list does not
    // hold yet: BG text files are read whole (and saved as CAM XML when the CAM
    // conversion is installed), CAM XML files by their header; then the list
    // is sorted and the BGs read are checked. The progress bar (may be null)
    // counts the files. Answers how many BGs could not be read; each of them,
    // and each file whose part name another file of the folder has already,
    // is listed in m_LeseFehler with its path and the cause.
    int ReloadAllFiles(krv::ProgressDialog* progress);

    struct LeseFehler {
        std::string datei;  // the part file's path
        std::string grund;  // why it was not taken
    };
    std::vector<LeseFehler> m_LeseFehler;
};
