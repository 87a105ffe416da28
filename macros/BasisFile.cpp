#include "macros/BasisFile.h"

#include <mutex>
#include <type_traits>

#include <sys/stat.h>
#include <time.h>

#include "platform/Errors.h"
#include "platform/TextFile.h"

IMPLEMENT_DYNAMIC(CBasisFile, CObject)

namespace {
std::mutex g_ReloadMutex;  // guards the snapshots and time stamps of all script files

// Modification time (nanoseconds) and size of a regular file, from one stat
// call.
bool Stempel(const std::filesystem::path& pfad, std::int64_t& zeit, std::uintmax_t& groesse)
{
    struct stat st {};
    if (::stat(pfad.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    zeit = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    groesse = static_cast<std::uintmax_t>(st.st_size);
    return true;
}
using Clock = std::chrono::steady_clock;
static_assert(std::is_same_v<Clock::period, std::nano>, "the ticks are nanoseconds of the monotonic clock");

// How far the coarse monotonic clock may lag the exact one and still be
// trusted: it stands at the last timer tick, a few milliseconds back.
constexpr std::int64_t kGrobVorsprung = 20'000'000;

// Whether the time to look at the file again (ticks) is still to come. The
// coarse clock costs a few nanoseconds where the exact one costs tens; only
// close to that time does the exact one decide.
bool VorDerPruefung(Clock::rep naechste)
{
    timespec grob{};
    if (::clock_gettime(CLOCK_MONOTONIC_COARSE, &grob) == 0 &&
        static_cast<std::int64_t>(grob.tv_sec) * 1000000000 + grob.tv_nsec + kGrobVorsprung < naechste)
        return true;
    return Clock::now().time_since_epoch().count() < naechste;
}
}  // namespace

std::shared_ptr<const CBasisFile::Lines> CBasisFile::Zeilen()
{
    auto skript = Skript();
    return std::shared_ptr<const Lines>(skript, &skript->zeilen);
}

std::shared_ptr<const krv::GeleseneZeilen> CBasisFile::Skript()
{
    // Every evaluation asks for the lines: looking at the file once per span
    // keeps the disk out of the evaluation's cost, and lines taken as current
    // are handed out without the mutex.
    if (auto snapshot = m_Stand.zeilen.load();
        snapshot && (m_Pfad.empty() || VorDerPruefung(m_Stand.naechstePruefung.load())))
        return snapshot;
    std::lock_guard lock(g_ReloadMutex);
    std::shared_ptr<const krv::GeleseneZeilen> snapshot = m_Stand.zeilen.load();
    if (!snapshot) {
        snapshot = krv::ZeilenMitFormen(m_Zeilen);
        m_Stand.zeilen.store(snapshot);
    }
    if (m_Pfad.empty())
        return snapshot;
    const auto jetzt = Clock::now();
    if (jetzt.time_since_epoch().count() < m_Stand.naechstePruefung.load())
        return snapshot;
    std::int64_t zeit = 0;
    std::uintmax_t groesse = 0;
    if (Stempel(m_Pfad, zeit, groesse) && (zeit != m_Zeitstempel || groesse != m_nGroesse)) {
        Lines neu;
        if (krv::ReadKeyedTextLines(m_Pfad, neu)) {
            snapshot = krv::ZeilenMitFormen(std::move(neu));
            m_Stand.zeilen.store(snapshot);
        }
        m_Zeitstempel = zeit;
        m_nGroesse = groesse;
    }
    // Set last: an evaluation that skips the mutex finds the lines of this look.
    m_Stand.naechstePruefung.store((jetzt + kPruefAbstand).time_since_epoch().count());
    return snapshot;
}

CBasisFile::CBasisFile(const std::filesystem::path& pfad) : m_Pfad(pfad)
{
    Stempel(pfad, m_Zeitstempel, m_nGroesse);
    m_Stand.naechstePruefung.store((std::chrono::steady_clock::now() + kPruefAbstand).time_since_epoch().count());
    CFehlerDaten& fehler = m_FehlerInfo.m_FehlerDaten;
    fehler.m_strMeldung = pfad.string();
    // Read as the keyed text files are: a script saved in UTF-8 gives the
    // same Windows-1252 lines as one saved in Windows-1252, so its keys with
    // umlauts match.
    krv::FileReadError grund;
    if (!krv::ReadKeyedTextLines(pfad, m_Zeilen, &grund)) {
        fehler.m_strText1 = grund.message;
        fehler.m_nFehlerNr = krv::kErrFileAccess;
        fehler.m_nGruppe = 1;
        fehler.m_nZeile = 0;
        m_FehlerInfo.FehlerMelden();
        return;
    }
    fehler.m_nZeile = static_cast<int>(m_Zeilen.size());
    m_nPosition = m_Zeilen.empty() ? kKeinePosition : 0;
    // The parsed form is made by the first evaluation that asks for it
    // (Skript): a start loads every script, a job evaluates a few.
}

int CBasisFile::NaechsteZeile(std::string& zeile)
{
    if (m_nPosition == kKeinePosition)
        return -1;
    zeile = m_Zeilen[static_cast<size_t>(m_nPosition)];
    ++m_nPosition;
    if (m_nPosition >= static_cast<int>(m_Zeilen.size()))
        m_nPosition = kKeinePosition;
    return static_cast<int>(zeile.size());
}

bool CBasisFile::ZumAnfang()
{
    m_nPosition = m_Zeilen.empty() ? kKeinePosition : 0;
    return m_Zeilen.empty();
}

const std::string& CBasisFile::GetZeile(int i) const
{
    krv::CheckIndex(i, m_Zeilen.size(), "CBasisFile lines");
    return m_Zeilen[static_cast<size_t>(i)];
}

void CBasisFile::SetPosition(int position)
{
    if (position != kKeinePosition)
        krv::CheckIndex(position, m_Zeilen.size(), "CBasisFile position");
    m_nPosition = position;
}
