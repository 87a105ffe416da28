#pragma once
// CProfileList: the bar list of the job that the manager keeps. When the
// machine reports a bar or a part finished it raises the produced count in
// the status file and in the bar file, and tells the host's main window
// (1055/6 a bar changed, 1079/30 produced counts changed, 1054/3 a part
// header changed; the payload names the bar or the part). A finished bar
// that has a display record in the manager raises that record's produced
// counter too, and the host is sent the record (1055/15).

#include <string>

#include "jobs/StabPtrArray.h"

class CBgDaten;
class CBgKopfdaten;

inline constexpr unsigned kBgKopfdatenMeldung = 1024 + 30;  // 1054
inline constexpr unsigned kStabMeldung = 1024 + 31;         // 1055
inline constexpr unsigned kIstAnzahlMeldung = 1024 + 55;    // 1079

class CProfileList : public CStabPtrArray {
public:
    // Raises the bar's produced count (status file, bar file, the host's
    // display record when there is one); false when
    // the bar is missing, not in the status file, or cannot be saved.
    bool IncIstAnzahl(const std::string& barName);
    // Raises the part's produced count (status file, header), reads the
    // part's file again and saves it with the header, and tells the host;
    // false when the counts cannot be read back or the file cannot be read.
    bool IncBgIstAnzahl(CBgKopfdaten& header);
    // Updates the part's status entry, saves the part data, lets the header
    // list take it, posts 1054/3 and refreshes the bars that use the part.
    // The result is that of the save.
    bool BgSpeichern(CBgKopfdaten& header, CBgDaten& bg);
    // Posts 1054/3 for every header whose BG name begins with the prefix.
    void BgKopfdatenMelden(const std::string& prefix);
    // Every bar that uses the part takes the header's values and refreshes
    // its status; 1055/6 for each that changed.
    void StabStatusAktualisieren(const CBgKopfdaten& header);
    // Sends 1055/22, loads the bar list from the bar files, sends 1054/20.
    void StabListeInitalisieren(krv::ProgressDialog* progress = nullptr);
};
