#pragma once
// One base-element ("B000???") or graphic-element ("G000???") script, read
// whole when the script directory is loaded and then evaluated many times: the
// lines in memory with a read position, the jump marks that the evaluation
// fills, and the error record of the load.
//
// The read position and the jump marks here are those of the macro
// interpreter. The base-element entries read through Zeilen(): a shared,
// unchanging snapshot of the lines that each evaluation walks with its own
// cursor, so evaluations on several threads never share a read position. The
// snapshot (which keeps the parsed form of each assignment line with the
// lines) is read again when the file on disk has changed since; the file is
// looked at on disk at most once per kPruefAbstand, so an edit is seen by the
// evaluations that start after that span.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frame/FehlerDaten.h"
#include "macros/BasisSprungmarken.h"
#include "macros/ZuweisungsForm.h"
#include "platform/Object.h"

class CBasisFile : public CObject {
    DECLARE_DYNAMIC(CBasisFile)

public:
    // The null position: no line (end of file, or an empty file).
    static constexpr int kKeinePosition = -1;

    // Reads the file at pfad line by line (line ends removed), in
    // Windows-1252 also when it was saved in UTF-8 (krv::ReadKeyedTextLines,
    // which keeps the line count). The error
    // record's message text holds the path and its line field the number of
    // lines read. A file that cannot be opened gives error 3001, group 1,
    // line 0, reported to the host at once; the object then has no lines.
    explicit CBasisFile(const std::filesystem::path& pfad);
    CBasisFile(const CBasisFile&) = default;
    CBasisFile& operator=(const CBasisFile&) = default;
    ~CBasisFile() override = default;

    // Copies the line at the read position into zeile, moves on and answers
    // its length; -1 (zeile unchanged) at the null position.
    int NaechsteZeile(std::string& zeile);
    // Back to the first line; true when the file has no line at all.
    bool ZumAnfang();
    bool ZurueckAufAnfang() { return ZumAnfang(); }

    // The name under which base entries find the script (e.g. "B000019").
    const std::string& GetName() const { return m_strName; }
    void SetName(const std::string& name) { m_strName = name; }

    int GetZeilenAnzahl() const { return static_cast<int>(m_Zeilen.size()); }
    // Line i; krv::RangeError outside 0..count-1.
    const std::string& GetZeile(int i) const;
    const std::vector<std::string>& GetZeilen() const { return m_Zeilen; }

    // Read position: index of the next line, or kKeinePosition.
    int GetPosition() const { return m_nPosition; }
    // Sets the read position (a jump); krv::RangeError unless it names a line
    // or is kKeinePosition.
    void SetPosition(int position);

    using Lines = std::vector<std::string>;
    // How long the lines are taken as current before the file is looked at
    // on disk again.
    static constexpr std::chrono::milliseconds kPruefAbstand{100};
    // The current lines; re-reads the file first when its time stamp or size
    // changed (a file that can no longer be read keeps the old lines). The
    // time stamp is read at most once per kPruefAbstand.
    std::shared_ptr<const Lines> Zeilen();
    // The same snapshot with the parsed form of its assignment lines, made
    // once per read of the file and never changed after.
    std::shared_ptr<const krv::GeleseneZeilen> Skript();

    CHWQFehlerInfo& GetFehlerInfo() { return m_FehlerInfo; }
    const CHWQFehlerInfo& GetFehlerInfo() const { return m_FehlerInfo; }
    CBasisSprungmarken& GetSprungmarken() { return m_Sprungmarken; }
    const CBasisSprungmarken& GetSprungmarken() const { return m_Sprungmarken; }

    CHWQFehlerInfo m_FehlerInfo;
    std::string m_strName;
    std::vector<std::string> m_Zeilen;
    int m_nPosition = kKeinePosition;
    CBasisSprungmarken m_Sprungmarken;

private:
    std::filesystem::path m_Pfad;
    std::int64_t m_Zeitstempel = 0;  // modification time in nanoseconds
    std::uintmax_t m_nGroesse = 0;
    // The snapshot and the earliest next look at the file (steady clock
    // ticks): written under the reload mutex, read without it by the
    // evaluations that find the lines current. A copy of the file takes their
    // values.
    struct Stand {
        using Ticks = std::chrono::steady_clock::rep;
        Stand() = default;
        Stand(const Stand& other) : zeilen(other.zeilen.load()), naechstePruefung(other.naechstePruefung.load()) {}
        Stand& operator=(const Stand& other)
        {
            zeilen.store(other.zeilen.load());
            naechstePruefung.store(other.naechstePruefung.load());
            return *this;
        }
        std::atomic<std::shared_ptr<const krv::GeleseneZeilen>> zeilen;
        std::atomic<Ticks> naechstePruefung{0};
    };
    Stand m_Stand;
};
