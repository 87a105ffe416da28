#include "jobs/StabDatei.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

#include "foundation/ErrorTable.h"
#include "foundation/NumberText.h"
#include "frame/FehlerDaten.h"
#include "frame/GlobalMachineManager.h"
#include "jobs/BgKopfdatenSuche.h"
#include "jobs/Gruppenvorgabe.h"
#include "jobs/Stab.h"
#include "jobs/StabElementXml.h"
#include "machine/MachineData_Krv.h"
#include "machine/SaveMachine.h"
#include "platform/Files.h"
#include "platform/RegularFile.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

namespace {

bool StartsWith(std::string_view line, std::string_view key)
{
    return line.starts_with(key);
}

// The index of the first key the line begins with; -1 when none. The keys
// are never empty: their first character is compared before the rest.
template <std::size_t N>
int KeyIndex(std::string_view line, const std::string_view (&keys)[N])
{
    if (line.empty())
        return -1;
    for (std::size_t i = 0; i < N; ++i)
        if (keys[i].front() == line.front() && line.starts_with(keys[i]))
            return static_cast<int>(i);
    return -1;
}

// The text after the first ':' of the line, a view into the line; nothing
// when there is none.
std::optional<std::string_view> ValueOf(std::string_view line)
{
    const auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    return line.substr(colon + 1);
}

// The value as a whole finite number within range; nothing when it is none.
std::optional<double> NumberIn(std::string_view value, krv::ValueRange range)
{
    const std::optional<double> v = krv::ReadFiniteNumber(value);
    if (!v || !range.Contains(*v))
        return std::nullopt;
    return v;
}

constexpr krv::ValueRange kAnyValue{-1.0e9, 1.0e9};
constexpr krv::ValueRange kCount{0.0, 2147483647.0};
// The longest bar any machine takes, in mm, with a wide margin.
constexpr krv::ValueRange kBarLength{0.001, 100000.0};
// Cut angles in degrees: 90 is square; flatter than one degree is no cut.
constexpr krv::ValueRange kCutAngle{1.0, 179.0};

class BarTextReader {
public:
    // found: the file's type as a look-up that does not follow a final link
    // found it, when one did.
    BarTextReader(CStab& bar, const std::filesystem::path& path, CHWQFehlerInfo& fehler,
                  std::filesystem::file_type found = std::filesystem::file_type::none)
        : bar_(bar), fehler_(fehler.m_FehlerDaten), found_(found)
    {
        fehler_.m_strMeldung = path.string();
        path_ = path;
    }

    bool Read();

private:
    bool Fail(krv::ErrorNumber number, int kind, const std::string& line)
    {
        fehler_.m_nFehlerNr = number;
        fehler_.m_nGruppe = kind;
        fehler_.m_nZeile = kind == 2 ? lineNo_ : 0;
        fehler_.m_strText3 = kind == 2 ? line : std::string();
        return false;
    }
    bool Next(std::string& line)
    {
        if (!file_.ReadLine(line))
            return false;
        ++lineNo_;
        return true;
    }
    bool BarKey(const std::string& line, bool& handled);
    bool SectionKey(const std::string& line);
    bool Presets(std::string& line, bool& haveLine);
    bool GroupBlock(int clampUnits);

    CStab& bar_;
    CFehlerDaten& fehler_;
    std::filesystem::path path_;
    std::filesystem::file_type found_;
    krv::TextFileReader file_;
    int lineNo_ = 0;
    int sectionVersion_ = 6;
    int groupVersion_ = 1;
    int elementVersion_ = 1;
    bool sectionsStarted_ = false;
    int declaredSections_ = 0;
    CTeilabschnitt working_;
};

bool BarTextReader::Read()
{
    if (!file_.Open(path_, krv::kDataFileLimit, found_)) {
        Fail(krv::kErrFileAccess, 1, {});
        fehler_.m_strText1 = file_.Error().message;
        return false;
    }
    int kind = 0;
    int number = 0;
    if (!StabDateiNameZerlegen(path_.filename().string(), kind, number) || kind == 0) {
        Fail(krv::kErrFileAccess, 1, {});
        fehler_.m_strText1 = "not a bar file name: " + path_.filename().string();
        return false;
    }
    bar_.m_nArt = kind;
    bar_.m_nNummer = number;

    std::string line;
    bool haveLine = false;
    while (haveLine || Next(line)) {
        haveLine = false;
        if (sectionsStarted_) {
            if (!SectionKey(line))
                return false;
            continue;
        }
        bool handled = false;
        if (!BarKey(line, handled))
            return false;
        if (handled && StartsWith(line, "Spannvorgaben benutzen")) {
            if (!Presets(line, haveLine))
                return false;
        }
    }
    if (!sectionsStarted_ || bar_.m_Teilabschnitte.empty() ||
        static_cast<int>(bar_.m_Teilabschnitte.size()) != declaredSections_)
        return Fail(krv::kErrBarOrPartValue, 12, {});
    bar_.m_nStatus = 0;
    // Sections that fill the bar exactly or do not fit on it at all (a
    // negative rest) leave no rest piece: the bar cannot be machined.
    if (!(bar_.RestlaengeBestimmen() > 0.0)) {
        Fail(krv::kErrBarSectionsOrValue, 101, {});
        fehler_.m_strText1 = bar_.AbschnitteText();
        return false;
    }
    return true;
}

bool BarTextReader::BarKey(const std::string& line, bool& handled)
{
    static constexpr std::string_view kKeys[] = {"Stab-Datei-Version",
                                                 "Stabnummer",
                                                 "Stabl\xE4nge",
                                                 "Ist-Anzahl",
                                                 "Soll-Anzahl",
                                                 "Staboffset Anfang",
                                                 "Staboffset Ende",
                                                 "Null-Markierung vorhanden",
                                                 "Verschnittoffset",
                                                 "Tiefe Null-Markierung",
                                                 "gesperrte Makros vorhanden",
                                                 "Reststueck am Anfang",
                                                 "Stab Info-Daten",
                                                 "Stab Profiltyp",
                                                 "Spannvorgaben benutzen",
                                                 "Spannen im Leerbereich",
                                                 "Anzahl Teilabschnitte"};
    const int key = KeyIndex(line, kKeys);
    if (key < 0)
        return true;
    handled = true;
    const auto value = ValueOf(line);
    if (!value)
        return Fail(krv::kErrBarOrPartValue, 2, line);
    const std::string_view v = *value;
    auto flag = [&]() { return krv::Atoi(v) != 0 ? 1 : 0; };
    switch (key) {
    case 0: {
        if (krv::Atof(v) > 6.0) {
            static const char* const kVersions[] = {"Teilabschnitt-Version", "Gruppenvorgabe-Version",
                                                    "Elementvorgabe-Version"};
            int versions[3] = {6, 1, 1};
            for (int i = 0; i < 3; ++i) {
                std::string next;
                if (!Next(next) || !StartsWith(next, kVersions[i]) || !ValueOf(next))
                    return Fail(krv::kErrBarOrPartValue, 2, next);
                versions[i] = krv::Atoi(*ValueOf(next));
            }
            sectionVersion_ = versions[0];
            groupVersion_ = versions[1];
            elementVersion_ = versions[2];
        } else {
            sectionVersion_ = 6;
            groupVersion_ = 1;
            elementVersion_ = 1;
        }
        break;
    }
    case 1: bar_.m_nNummer = krv::Atoi(v); break;
    case 2: {
        // "nan", "14x50", 0, a negative length or one beyond any bar: no bar has it.
        const auto length = NumberIn(v, kBarLength);
        if (!length)
            return Fail(krv::kErrBarOrPartValue, 2, line);
        bar_.m_dLaenge = *length;
        break;
    }
    case 3:
    case 4: {
        // Counts are whole numbers, never negative.
        const auto count = krv::ReadWholeNumber(v);
        if (!count || *count < 0)
            return Fail(krv::kErrBarOrPartValue, 2, line);
        (key == 3 ? bar_.m_nIstAnzahl : bar_.m_nSollAnzahl) = *count;
        break;
    }
    case 5:
    case 6: {
        // Offsets are cut off the bar's ends: never negative, within the bar.
        const auto offset = NumberIn(v, {0.0, bar_.m_dLaenge > 0.0 ? bar_.m_dLaenge : kBarLength.hi});
        if (!offset)
            return Fail(krv::kErrBarOrPartValue, 2, line);
        (key == 5 ? bar_.m_dOffsetAnfang : bar_.m_dOffsetEnde) = *offset;
        break;
    }
    case 7: bar_.m_bNullMarkierung = flag(); break;
    case 8:
    case 9: {
        const auto value = NumberIn(v, key == 8 ? krv::ValueRange{0.0, kBarLength.hi} : kAnyValue);
        if (!value)
            return Fail(krv::kErrBarOrPartValue, 2, line);
        (key == 8 ? bar_.m_dVerschnittoffset : bar_.m_dTiefeNullMarkierung) = *value;
        break;
    }
    case 10: bar_.m_bGesperrteMakros = flag(); break;
    case 11: bar_.m_bReststueckAmAnfang = flag(); break;
    case 12: bar_.m_strInfo = v; break;
    case 13:
        // The text file holds no DXF orientation: the profile data gives it.
        bar_.SetProfilTyp(std::string(v), -1, false);
        break;
    case 14: bar_.m_bVorgabenBenutzen = flag(); break;
    case 15: bar_.m_bSpannenImLeerbereich = flag(); break;
    case 16: {
        const auto count = krv::ReadWholeNumber(v);
        if (!count || !kCount.Contains(*count))
            return Fail(krv::kErrBarOrPartValue, 2, line);
        declaredSections_ = *count;
        sectionsStarted_ = true;
        break;
    }
    default: break;
    }
    return true;
}

// Group-preset blocks after "Spannvorgaben benutzen": checked, not kept.
bool BarTextReader::Presets(std::string& line, bool& haveLine)
{
    bar_.m_bVorgabenGueltig = 1;
    while (Next(line)) {
        if (!StartsWith(line, "Vorgaben fuer Gruppe")) {
            bar_.m_bVorgabenGueltig = 0;
            haveLine = true;
            return true;
        }
        if (!ValueOf(line))
            return Fail(krv::kErrProfileTypeValue, 2, line);
        int clampUnits = 0;
        CSaveMachine* proxy =
            g_pGlobalMachineManager ? g_pGlobalMachineManager->GetSaveMachinePointer(bar_.m_nMaschinenTyp) : nullptr;
        if (proxy == nullptr || !proxy->GetSpanneinheitCount(clampUnits))
            return Fail(krv::kErrProfileTypeValue, 2, line);
        if (!GroupBlock(clampUnits))
            return Fail(krv::kErrProfileTypeValue, 2, line);
    }
    bar_.m_bVorgabenGueltig = 0;
    return true;
}

// One block, read by the group preset reader with the bar file's line counter.
bool BarTextReader::GroupBlock(int clampUnits)
{
    CGruppenvorgabeTQS block;
    std::string line;
    return block.Einlesen(file_, lineNo_, line, clampUnits, groupVersion_, elementVersion_);
}

bool BarTextReader::SectionKey(const std::string& line)
{
    if (StartsWith(line, "Ende Teilabschnitt")) {
        if (const CBgKopfdaten* header = krv::BgKopfdatenSuchen(working_.m_strBgName))
            working_.WerteAusBgKopfdaten(*header);
        working_.m_nStatus = 0;
        bar_.m_Teilabschnitte.push_back(working_);
        return true;
    }
    static constexpr std::string_view kKeys[] = {
        "Teilabschnitt Bg-Name",    "Teilabschnitt Auftrags-Nr.", "Teilabschnitt Positions-Nr.",
        "Teilabschnitt Info-Daten", "Teilabschnittsl\xE4nge",     "Teilabschnitt X-Offset",
        "Teilabschnitt Y-Offset",   "Teilabschnitt Z-Offset",     "Schwenkwinkel Anfang",
        "Neigewinkel Anfang",       "Schwenkwinkel Ende",         "Neigewinkel Ende"};
    const int key = KeyIndex(line, kKeys);
    if (key < 0)
        return true;
    if ((key == 6 || key == 7) && sectionVersion_ < 3) {
        working_.m_Positionen[0].y = key == 6 ? 0.0 : working_.m_Positionen[0].y;
        working_.m_Positionen[0].z = key == 7 ? 0.0 : working_.m_Positionen[0].z;
        return true;
    }
    const auto value = ValueOf(line);
    if (!value)
        return Fail(key == 6   ? krv::kErrBarSectionsOrValue
                    : key == 7 ? krv::kErrProfileTypeValue
                               : krv::kErrBarOrPartValue,
                    2, line);
    const std::string_view v = *value;
    switch (key) {
    case 0: working_.m_strBgName = v; break;
    case 1: working_.m_strAuftragsNr = v; break;
    case 2: working_.m_strPositionsNr = v; break;
    case 3: working_.m_strInfo = v; break;
    default: {
        // Lengths within the longest bar, offsets of any size, cut angles
        // between 1 and 179 degrees; a value that is no number fails.
        const krv::ValueRange range = key == 4 ? kBarLength : key <= 7 ? kAnyValue : kCutAngle;
        const auto value = NumberIn(v, range);
        if (!value)
            return Fail(key == 6   ? krv::kErrBarSectionsOrValue
                        : key == 7 ? krv::kErrProfileTypeValue
                                   : krv::kErrBarOrPartValue,
                        2, line);
        double* const fields[] = {&working_.m_dLaenge,
                                  &working_.m_Positionen[0].x,
                                  &working_.m_Positionen[0].y,
                                  &working_.m_Positionen[0].z,
                                  &working_.m_dSchwenkwinkelAnfang,
                                  &working_.m_dNeigewinkelAnfang,
                                  &working_.m_dSchwenkwinkelEnde,
                                  &working_.m_dNeigewinkelEnde};
        *fields[key - 4] = *value;
        break;
    }
    }
    return true;
}

// A bar that cannot be loaded: the record names the file (its message) and
// says why (its first text).
krv::Outcome FileFailure(krv::ErrorNumber number, int kind, std::string file, std::string why)
{
    CFehlerDaten record;
    record.m_nFehlerNr = number;
    record.m_nGruppe = kind;
    record.m_strMeldung = std::move(file);
    record.m_strText1 = std::move(why);
    return krv::Outcome(std::move(record));
}

}  // namespace

bool StabDateiNameZerlegen(const std::string& fileName, int& kind, int& number)
{
    kind = 0;
    number = 0;
    if (krv::StartsWithNoCase(fileName, "STAB_S"))
        kind = 1;
    else if (krv::StartsWithNoCase(fileName, "STAB_E"))
        kind = 2;
    else
        return false;
    for (std::size_t i = 0; i < fileName.size(); ++i)
        if (std::isdigit(static_cast<unsigned char>(fileName[i]))) {
            number = krv::Atoi(std::string_view(fileName).substr(i));
            return true;
        }
    return false;
}

krv::Outcome StabDateiLesen(CStab& bar, const std::filesystem::path& path, CHWQFehlerInfo& fehler,
                            std::filesystem::file_type found)
{
    BarTextReader reader(bar, path, fehler, found);
    if (reader.Read())
        return {};
    return krv::Outcome(fehler.m_FehlerDaten);
}

krv::Outcome CStab::StabLaden(int machineType, const std::string& directory, const std::string& barName)
{
    machineType = CGlobalMachineManager::MapRelativeMachineTyp(machineType);
    const CMachineData_Krv* data =
        g_pGlobalMachineManager ? g_pGlobalMachineManager->GetMachineData(machineType) : nullptr;
    if (data != nullptr) {
        m_dOffsetAnfang = data->m_dSchnittoffsetStabanfang;
        m_dOffsetEnde = data->m_dSchnittoffsetStabende;
        m_nMaschinenTyp = machineType;
    } else {
        m_dOffsetAnfang = 0.0;
        m_dOffsetEnde = 0.0;
        m_nMaschinenTyp = 0;
    }
    m_Teilabschnitte.clear();
    m_Vorgaben.clear();
    // The bar name joins its directory only as a bare file name; the job
    // directories are matched without regard to case.
    if (!krv::IsSafeName(barName + ".xml"))
        return FileFailure(krv::kErrFileAccess, 1, directory + barName, "not a bar file name: " + barName);
    // A bar XML that does not load is an error naming the file; so is one
    // whose sections do not fit on the bar (a negative rest), as for a bar
    // text file: there is no bar to machine.
    const auto loadXml = [&](const std::filesystem::path& xml,
                             std::filesystem::file_type found = std::filesystem::file_type::none) {
        const bool loaded = CConvertProfileElement::Load(xml, *this, found);
        if (loaded && !(m_Reststueck.GetLaenge() < 0.0))
            return krv::Outcome();
        if (loaded)
            return FileFailure(krv::kErrBarSectionsOrValue, 101, xml.string(), AbschnitteText());
        return FileFailure(krv::kErrCamXmlNotRead, 115, xml.string(), {});
    };
    // The bar files carry the name in capitals ("STAB_S00001.xml") while the
    // bar is asked for as "Stab_S00001": the name as asked and in capitals
    // are looked up first, each a single look-up; the folder is searched
    // without regard to case only when neither form is there.
    const std::string capitals = [&barName] {
        std::string upper = barName;
        for (char& ch : upper)
            ch = krv::ToUpperChar(ch);
        return upper;
    }();
    // The bare names join the directory (in the form FromWindowsPath gives)
    // as text, with the separator that "dir / name" would put between them
    // (none after an empty directory or one that ends in it): a path is made
    // only for the name found, not for each name looked up.
    std::string prefix = directory;
    std::replace(prefix.begin(), prefix.end(), '\\', '/');
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    // A name already in capitals is looked up once.
    const auto exactly = [&](const char* ext) -> std::optional<krv::FoundEntry> {
        for (const std::string* name : {&barName, &capitals}) {
            if (name == &capitals && capitals == barName)
                break;
            if (auto found = krv::FindEntryExactly(prefix + *name + ext))
                return found;
        }
        return std::nullopt;
    };
    std::error_code ec;
    if (const auto found = exactly(".xml")) {
        const std::filesystem::path* xml = &found->path;
        if (krv::IsRegularEntry(*xml, found->status))
            return loadXml(*xml, found->status.type());
        // A folder, a FIFO or a link that leads nowhere (or to itself) in
        // place of the bar file is an error naming it, not a bar left out.
        krv::FileReadError why;
        static_cast<void>(krv::OpenRegularFile(*xml, krv::kDataFileLimit, &why));
        return FileFailure(krv::kErrFileAccess, 1, xml->string(), why.message);
    }
    std::optional<std::filesystem::path> text;
    std::filesystem::file_type textFound = std::filesystem::file_type::none;
    if (auto found = exactly(".txt")) {
        text = std::move(found->path);
        textFound = found->status.type();
    }
    if (!text) {
        const std::filesystem::path dir = krv::FromWindowsPath(directory);
        if (auto xml = krv::FindNoCase(dir, barName + ".xml"); xml && std::filesystem::is_regular_file(*xml, ec))
            return loadXml(*xml);
        text = krv::FindNoCase(dir, barName + ".txt");
    }
    CHWQFehlerInfo fehler;
    return StabDateiLesen(*this, text ? *text : std::filesystem::path(prefix + barName + ".txt"), fehler, textFound);
}
