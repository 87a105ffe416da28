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

#include "platform/Object.h"
#include "platform/TextFile.h"

class CProfilDaten;
class CVektorArray;

class CProfileDataFile : public CObject
{
public:
    explicit CProfileDataFile(CProfilDaten& profil) : m_Profil(profil) {}
    ~CProfileDataFile() override;

    // Opens for reading; the line count starts at 0.
    bool OeffnenLesen(const std::filesystem::path& pfad);
    // Creates the file for writing (replaced atomically on Schliessen).
    bool OeffnenSchreiben(const std::filesystem::path& pfad);
    // Makes the written file the file; false when anything failed.
    bool Schliessen();

    // The next line into the current line; false at the end of the file.
    bool ZeileLesen();
    const std::string& GetZeile() const { return m_strZeile; }
    int GetZeilenNummer() const { return m_nZeilen; }
    bool IstKommentar() const { return m_strZeile.rfind("/*", 0) == 0; }
    // The key stands at the start of the current line.
    bool SchluesselAmAnfang(std::string_view key) const;
    // The key stands anywhere in the current line.
    bool SchluesselEnthalten(std::string_view key) const;
    // Everything after the first colon; false when there is none.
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
    CProfilDaten& m_Profil;
    krv::TextFileReader m_Leser;
    std::unique_ptr<krv::AtomicFileWriter> m_pSchreiber;
    std::string m_strPfad;
    std::string m_strZeile;
    int m_nZeilen = 0;
    bool m_bSyntaxFehler = false;
};
