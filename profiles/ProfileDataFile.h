#pragma once
// CProfileDataFile: the line reader and writer of profile files. A line is a
// key padded with blanks to 25 characters, a colon in column 26 and the
// value; "/*" starts a comment line. Keys match the first characters of a
// line, case-sensitively. Lines are written with CR LF.
//
// Syntax errors go into the error record of the profile it reads for:
// number 19000, kind 1, the file path and the number of lines read so far,
// and set the profile's status to 3.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.h"
#include "platform/TextFile.h"

class CProfilDaten;
class CVektorArray;

namespace profildatei {
// False for a value whose number is not finite ("nan", "inf", "-inf",
// "1e400"); texts and values that are no numbers pass.
bool IstEndlich(std::string_view wert);
}  // namespace profildatei

class CProfileDataFile : public CObject {
public:
    explicit CProfileDataFile(CProfilDaten& profil) : m_Profil(profil) {}
    ~CProfileDataFile() override;

    // Opens for reading; the line count starts at 0.
    bool OeffnenLesen(const std::filesystem::path& pfad);
    // Creates the file for writing (replaced atomically on Schliessen). With
    // the file that the write replaces, its lines that the write does not
    // produce are kept: its leading comments come first, its other lines
    // (keys not written, polygons not written with their points) last.
    bool OeffnenSchreiben(const std::filesystem::path& pfad, const std::filesystem::path& ersetzt = {});
    // Makes the written file the file; false when anything failed.
    bool Schliessen();
    // A key the write replaces without writing it (an old spelling).
    void SchluesselErsetzt(std::string_view key) { m_Geschrieben.emplace_back(key); }

    // The next line into the current line; false at the end of the file. At
    // the end, a last line without line end (a file cut short) and a file in
    // which no value was read are syntax errors.
    bool ZeileLesen();
    const std::string& GetZeile() const { return m_strZeile; }
    int GetZeilenNummer() const { return m_nZeilen; }
    bool IstKommentar() const { return m_strZeile.rfind("/*", 0) == 0; }
    // The key stands at the start of the current line.
    bool SchluesselAmAnfang(std::string_view key) const;
    // The key stands anywhere in the current line.
    bool SchluesselEnthalten(std::string_view key) const;
    // Everything after the first colon; false when there is none or when it
    // is a number that is not finite.
    bool GetWert(std::string& wert) const;
    // Records a syntax error at the current line.
    void SyntaxFehler();
    bool HatteSyntaxFehler() const { return m_bSyntaxFehler; }

    void SchreibeZeile(std::string_view key, std::string_view wert);
    void SchreibeLeerzeile();
    // The points as "Y:%6.2f  Z:%6.2f" lines.
    void SchreibePolygon(const CVektorArray& punkte);

    static constexpr int kSchluesselBreite = 25;

private:
    void AlteZeilenSchreiben();

    CProfilDaten& m_Profil;
    krv::TextFileReader m_Leser;
    std::unique_ptr<krv::AtomicFileWriter> m_pSchreiber;
    std::string m_strPfad;
    std::string m_strZeile;
    int m_nZeilen = 0;
    mutable int m_nWerte = 0;                // values read (GetWert)
    std::vector<std::string> m_Geschrieben;  // keys written
    std::vector<std::string> m_AlteZeilen;   // the replaced file's lines after its head comments
    bool m_bEndeGeprueft = false;
    bool m_bSyntaxFehler = false;
};
