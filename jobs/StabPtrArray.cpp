#include "jobs/StabPtrArray.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>
#include <utility>

#include "foundation/ErrorTable.h"
#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "frame/ProgressDialog.h"
#include "jobs/BgKopfdaten.h"
#include "jobs/BgKopfdatenSuche.h"
#include "jobs/StabDatei.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "profiles/ProfilDB.h"

namespace {

// The BG read mode of a rotate type.
krv::ReadMode GetBgReadModeFromRotateType(int rotateType)
{
    using krv::ReadMode;
    return rotateType == 1 ? ReadMode::MakeSteps : rotateType == 2 ? ReadMode::CallsOnly : ReadMode::Evaluate;
}

// A file that names no bar: its name has no extension, or its stem is no
// bar file name.
krv::Outcome KeinStabName(const std::string& fileName)
{
    return krv::Outcome::Fail(krv::kErrFileAccess, 1, "not a bar file name: " + fileName);
}

// A bar whose kind and number the list holds already.
krv::Outcome StabDoppelt(int kind, int number)
{
    return krv::Outcome::Fail(krv::kErrBarOrPartValue, 9, krv::Format("Typ=%d ID=%d", kind, number));
}

}  // namespace

int CompareStab(const CStab& a, const CStab& b)
{
    if (a.m_nArt != b.m_nArt)
        return a.m_nArt < b.m_nArt ? -1 : 1;
    if (a.m_nNummer != b.m_nNummer)
        return a.m_nNummer < b.m_nNummer ? -1 : 1;
    return 0;
}

CStab* CStabPtrArray::GetAt(int i) const
{
    krv::CheckIndex(i, GetSize(), "CStabPtrArray::GetAt");
    return m_Bars[static_cast<std::size_t>(i)].get();
}

CStab* CStabPtrArray::StabFromIndex(int index) const
{
    return StabFromKey(index % 10, index / 10);
}

CStab* CStabPtrArray::StabFromKey(int kind, int number) const
{
    // The list is in the order of kind and number: the first bar that does
    // not sort before the key is the first of that key, if any is.
    const auto at = std::lower_bound(m_Bars.begin(), m_Bars.end(), std::pair{kind, number},
                                     [](const std::unique_ptr<CStab>& bar, const std::pair<int, int>& key) {
                                         return std::pair{bar->m_nArt, bar->m_nNummer} < key;
                                     });
    if (at == m_Bars.end() || (*at)->m_nArt != kind || (*at)->m_nNummer != number)
        return nullptr;
    return at->get();
}

CStab* CStabPtrArray::StabFromName(const std::string& name) const
{
    if (name.empty()) {
        // Only a bar of no start or end kind (or of a negative number) has no name.
        for (const auto& bar : m_Bars)
            if (bar->GetStabName().empty())
                return bar.get();
        return nullptr;
    }
    // A name is "Stab_S" or "Stab_E" and the number, at least five digits:
    // the bar of that kind and number, compared as numbers instead of names.
    int kind = 0;
    int number = 0;
    if (!BarKeyFromName(name, kind, number))
        return nullptr;
    return StabFromKey(kind, number);
}

bool CStabPtrArray::BarKeyFromName(const std::string& name, int& kind, int& number)
{
    constexpr std::string_view start = "Stab_S";
    constexpr std::string_view end = "Stab_E";
    const std::string_view view(name);
    if (view.size() < start.size() + 5)
        return false;
    kind = view.substr(0, start.size()) == start ? 1 : view.substr(0, end.size()) == end ? 2 : 0;
    if (kind == 0)
        return false;
    const std::string_view digits = view.substr(start.size());
    unsigned value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || ptr != digits.data() + digits.size() ||
        value > static_cast<unsigned>((std::numeric_limits<int>::max() - kind) / 10))
        return false;
    number = static_cast<int>(value);
    // Only the name the bar itself gives: no sign, no further leading zeros.
    return CStab::StabNameFromIndex(kind + 10 * number) == name;
}

CStab* CStabPtrArray::Hinzufuegen(std::unique_ptr<CStab> bar)
{
    CStab* raw = bar.get();
    const auto less = [](const auto& a, const auto& b) { return CompareStab(*a, *b) < 0; };
    // Behind the bars that sort equal: where a stable sort puts it.
    const auto at = std::upper_bound(m_Bars.begin(), m_Bars.end(), bar, less);
    m_Bars.insert(at, std::move(bar));
    return raw;
}

void CStabPtrArray::Sortieren()
{
    std::stable_sort(m_Bars.begin(), m_Bars.end(),
                     [](const auto& a, const auto& b) { return CompareStab(*a, *b) < 0; });
}

krv::Outcome CStabPtrArray::StabEinlesen(const std::filesystem::path& path, std::unique_ptr<CStab>& gelesen) const
{
    gelesen.reset();
    const std::string fileName = path.filename().string();
    const auto dot = fileName.rfind('.');
    if (dot == std::string::npos)
        return KeinStabName(fileName);
    const std::string baseName = fileName.substr(0, dot);
    int kind = 0;
    int number = 0;
    if (!StabDateiNameZerlegen(baseName, kind, number))
        return KeinStabName(fileName);
    if (StabFromName(CStab::StabNameFromIndex(kind + 10 * number)) != nullptr)
        return StabDoppelt(kind, number);
    auto bar = std::make_unique<CStab>(-1);
    std::string dir = path.parent_path().string();
    if (!dir.empty())
        dir += "/";
    if (krv::Outcome loaded = bar->StabLaden(-1, dir, baseName); !loaded)
        return loaded;
    bar->m_nArt = kind;
    bar->m_nNummer = number;
    // What the sections lack, for the error when none of them is left.
    std::string lacking;
    for (int i = bar->GetTeilabschnittAnzahl() - 1; i >= 0; --i) {
        CTeilabschnitt& section = bar->m_Teilabschnitte[static_cast<std::size_t>(i)];
        CBgKopfdaten* header = krv::BgKopfdatenSuchen(section.m_strBgName);
        if (header == nullptr || header->m_strProfiltyp != bar->GetProfilTyp()) {
            const std::string why = header == nullptr
                                        ? "no part file of the job holds the part " + section.m_strBgName
                                        : "the part " + section.m_strBgName + " is of profile " +
                                              header->m_strProfiltyp + ", the bar of profile " + bar->GetProfilTyp();
            lacking = why + (lacking.empty() ? "" : "; " + lacking);
            bar->m_Teilabschnitte.erase(bar->m_Teilabschnitte.begin() + i);
            bar->RestlaengeBestimmen();
            continue;
        }
        const auto index = static_cast<uint32_t>(bar->GetIndex());
        if (std::find(header->m_StabNummern.begin(), header->m_StabNummern.end(), index) == header->m_StabNummern.end())
            header->m_StabNummern.push_back(index);
    }
    if (bar->m_Teilabschnitte.empty())
        return krv::Outcome::Fail(krv::kErrNoSectionInJobOrLongType, 1,
                                  lacking.empty() ? "the bar has no section" : lacking);
    gelesen = std::move(bar);
    return {};
}

krv::Outcome CStabPtrArray::StabHinzufuegen(const std::filesystem::path& path, CStab** hinzugefuegt)
{
    if (hinzugefuegt != nullptr)
        *hinzugefuegt = nullptr;
    std::unique_ptr<CStab> bar;
    if (krv::Outcome gelesen = StabEinlesen(path, bar); !gelesen)
        return gelesen;
    if (StabFromIndex(bar->GetIndex()) != nullptr)
        return StabDoppelt(bar->m_nArt, bar->m_nNummer);
    CStab* stab = Hinzufuegen(std::move(bar));
    if (hinzugefuegt != nullptr)
        *hinzugefuegt = stab;
    return {};
}

void CStabPtrArray::StabListeLaden(krv::ProgressDialog* progress)
{
    DeleteAll();
    if (g_pGlobalMachineManager == nullptr)
        return;
    const std::filesystem::path dir = krv::FromWindowsPath(g_pGlobalMachineManager->GetDirectoryStaebe());
    std::error_code ec;
    if (dir.empty() || !std::filesystem::is_directory(dir, ec))
        return;
    // Every entry of a bar's name, a folder too: one that is no readable file
    // is reported as a bar not loaded, never left out unseen.
    const std::vector<std::filesystem::path> files = krv::ListFolder(dir, "STAB_*.*", krv::ListKind::All);
    const int n = static_cast<int>(files.size());
    const int step = n / 20;
    const bool bar = progress != nullptr && progress->HasProgressBar();
    if (bar) {
        progress->SetPos(0);
        progress->SetRange(0, n);
        progress->SetStep(step);
    }
    m_NichtGeladen.clear();
    for (int i = 0; i < n; ++i) {
        const std::filesystem::path& file = files[static_cast<std::size_t>(i)];
        // A file of a bar already loaded (its text file beside its XML
        // file) and a file whose name names no bar are no bars to load.
        const std::string baseName = file.stem().string();
        int kind = 0;
        int number = 0;
        const bool ofABar = file.has_extension() && StabDateiNameZerlegen(baseName, kind, number) &&
                            StabFromName(CStab::StabNameFromIndex(kind + 10 * number)) == nullptr;
        if (const krv::Outcome added = StabHinzufuegen(file); !added && ofABar) {
            // The bar is not dropped unseen: the job shows it as not loaded.
            CFehlerDaten d = added.error();
            d.m_strMeldung = file.string();
            m_NichtGeladen.push_back(d);
        }
        if (bar && step > 0 && (i + 1) % step == 0)
            progress->StepIt();
    }
    Sortieren();
}

krv::Outcome CStabPtrArray::StabDrehen(const CStab& reference, int rotation, bool mirror, int rotateType)
{
    const int index = reference.m_nArt + 10 * reference.m_nNummer;
    CStab* bar = StabFromIndex(index);
    if (bar == nullptr)
        return krv::Outcome::Fail(krv::kErrBarNotInList, "the bar " + CStab::StabNameFromIndex(index));
    const bool profileDatabase =
        CGlobalMachineManager::UseAllProfileRoations() || bar->GetBgDaten(CStab::kRestBg) == nullptr;
    return bar->StabDrehen(rotation, mirror, profileDatabase, GetBgReadModeFromRotateType(rotateType));
}

krv::Outcome CStabPtrArray::RotateMainFixingPosition(const CStab& bar)
{
    const std::string type = bar.GetProfilTyp();
    const auto dot = type.rfind('.');
    if (dot == std::string::npos)
        return krv::Outcome::Fail(krv::kErrNoFixPosition,
                                  "the bar " + bar.GetStabName() + " has the profile type " + type);
    const int position = krv::Atoi(std::string_view(type).substr(dot + 1));
    CProfilDB* database = g_pGlobalMachineManager ? g_pGlobalMachineManager->m_pProfilDB : nullptr;
    int32_t mainPosition = -1;
    if (database == nullptr ||
        database->LoadMainFixingPosition(type.substr(0, dot), &mainPosition, CProfilDB::kBoth) == 0)
        return krv::Outcome::Fail(krv::kErrNoMainFixPosition,
                                  database == nullptr
                                      ? std::string("there is no profile database")
                                      : "the profile database gives no main fix position for " + type.substr(0, dot));
    int steps = 0;
    bool mirrored = false;
    if (!DrehungZurSpannlageErmitteln(position, mainPosition, steps, mirrored))
        return krv::Outcome::Fail(krv::kErrNoMainFixPosition, krv::Format("no turn leads from fix position %d to %d",
                                                                          position, static_cast<int>(mainPosition)));
    if (steps == 0 && !mirrored)
        return {};
    return StabDrehen(bar, steps, mirrored, 2);
}
