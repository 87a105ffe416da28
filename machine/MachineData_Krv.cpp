/*
 * Gets one machine's data ready to run on. LoadAndPrepare calls Load, then takes clamp values from
 * the machine variables, then measures the clamp contour, and stops at the first step that fails.
 * Load chooses between the XML file and the archive, patches rapid speeds and, when the store asks
 * for an update, creates a new file that WriteXml then fills. The contour builder is shared by all
 * objects of the class, while each file operation works on a store of its own.
 */
#include "machine/MachineData_Krv.h"

#include <atomic>

#include "foundation/ErrorTable.h"
#include "foundation/FileHelpers.h"
#include "foundation/Helpers.h"
#include "foundation/HostTexts.h"
#include "frame/CamXmlData.h"
#include "frame/FehlerDaten.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/StoerkonturVariable.h"
#include "machine/AxisIndexFromChannel.h"
#include "machine/ContourClamp.h"
#include "machine/Spanneinheit.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/Xml.h"

// LoadInitDataFromDirectory creates its working copy through the runtime class, so this entry is
// what makes that copy a CMachineData_Krv and not a plain CMachineData.
IMPLEMENT_SERIAL(CMachineData_Krv, CMachineData, VERSIONABLE_SCHEMA | 17)

namespace {

// Lengths in mm, speeds, counts and switches of the machine data: no value
// lies beyond the mark of an undefined coordinate (-9999999, which a record
// that admits every position carries).
constexpr krv::ValueRange kMachineDataRange{-9999999.0, 9999999.0};

std::atomic<CMachineData_Krv::ClampContourBuilder> g_ClampContourBuilder{nullptr};

// Message-box style of the load warnings (exclamation icon, OK).
constexpr unsigned kMbWarning = 0x30;

krv::Outcome WriteFailure(const std::filesystem::path& dir)
{
    return krv::Outcome::Fail(krv::kErrMachineDataWrite, 1,
                              "Maschinendaten konnten nicht geschrieben werden: " +
                                  krv::JoinPath(dir, std::string(CMachineData::kXmlFileName) + "_2.xml").string());
}

// A file that could not be read: shown to the user as a warning box.
krv::Outcome LoadFailure(std::string text)
{
    return krv::Outcome::Box(krv::kErrMachineDataWrite, std::move(text), kMbWarning);
}

}  // namespace

void CMachineData_Krv::SetClampContourBuilder(ClampContourBuilder builder)
{
    g_ClampContourBuilder.store(builder);
}

CMachineData_Krv::ClampContourBuilder CMachineData_Krv::GetClampContourBuilder()
{
    return g_ClampContourBuilder.load();
}

// Without an access object the path is empty, and the callers test for that before they touch a
// file.
std::filesystem::path CMachineData_Krv::ConfigurationDirectory(const CGlobalMachineAccess* access)
{
    return access ? krv::FromWindowsPath(access->m_strDirKonfiguration) : std::filesystem::path();
}

bool CMachineData_Krv::CreateXmlFile(CGlobalMachineAccess* access)
{
    const std::filesystem::path dir = ConfigurationDirectory(access);
    if (dir.empty())
        return false;
    CCamXmlData xml;
    // The structure must be on disk before the values: WriteXml(access) opens the file again with
    // its own store, and writing values fails when the data node is absent.
    if (!xml.Create(dir, kXmlFileName, kXmlDocumentName) || !CreateXmlStructure(xml) || !xml.Save())
        return false;
    return WriteXml(access);
}

bool CMachineData_Krv::WriteXml(CGlobalMachineAccess* access)
{
    const std::filesystem::path dir = ConfigurationDirectory(access);
    if (dir.empty())
        return false;
    CCamXmlData xml;
    if (!xml.Open(dir, kXmlFileName))
        return false;
    if (!CMachineData::WriteXml(xml))
        return false;
    return xml.Save();
}

void CMachineData_Krv::RepairRapidSpeeds()
{
    // The list of axis speeds must be filled before this runs. A channel without a record changes
    // nothing: with two records, index 1 is patched and index 2 is ignored.
    const int i = GetAxisIndexFromChannel(3);
    if (i < 0 || static_cast<std::size_t>(i) >= m_AxisDataArray.size())
        return;
    CAxisData& axis = m_AxisDataArray[static_cast<std::size_t>(i)];
    axis.m_X_RapidFeedSpeed = 55.0;
    axis.m_Y_RapidFeedSpeed = 30.0;
    axis.m_Z_RapidFeedSpeed = 30.0;
    axis.m_B_RapidFeedSpeed = 167.0;
    axis.m_C_RapidFeedSpeed = 167.0;
}

krv::Outcome CMachineData_Krv::Load(CGlobalMachineAccess* access)
{
    const std::filesystem::path dir = ConfigurationDirectory(access);
    CCamXmlData xml;
    std::error_code ec;
    if (!dir.empty() && xml.Open(dir, kXmlFileName)) {
        // Has to be set before ReadXml, which counts values outside the range while it reads. A
        // length of 12000000 is counted as unreadable, and a single such value makes the load fail
        // below.
        xml.SetValueRange(kMachineDataRange);
        if (!ReadXml(xml))
            return krv::Outcome::ToldByCaller(krv::kErrMachineDataWrite, xml.GetFilePath().string());
        if (xml.GetUnreadableValues() > 0) {
            return LoadFailure(krv::Format("Error: the machine data file %s holds %d values that are no numbers or lie "
                                           "outside their range (the first: %s)",
                                           xml.GetFilePath().string().c_str(), xml.GetUnreadableValues(),
                                           xml.GetFirstUnreadable().c_str()));
        }
        // Version 3 is patched, version 4 is not. ReadXml marks an older document as needing an
        // update, so the file is rewritten below as version 17 and later loads keep the speeds
        // found in it.
        if (xml.SetDataRootNodeGetVersionNr(kDataNode) < kRapidSpeedVersion)
            RepairRapidSpeeds();
    } else if (!dir.empty() && std::filesystem::exists(xml.GetFilePath(), ec)) {
        // The file is there but cannot be read: it is damaged, and kept as it
        // is for the user to mend; no older archive takes its place.
        std::string why;
        pugi::xml_document unused;
        static_cast<void>(krv::LoadXmlFile(unused, xml.GetFilePath(), &why));  // only its reason is wanted
        // The reason may begin with the file path, which the message below already names, so that
        // prefix is cut off to avoid showing the path twice.
        const std::string prefix = xml.GetFilePath().string() + ": ";
        if (why.rfind(prefix, 0) == 0)
            why.erase(0, prefix.size());
        return LoadFailure("Error: the machine data file " + xml.GetFilePath().string() +
                           " is damaged and was not read" + (why.empty() ? std::string() : " (" + why + ")"));
    } else {
        // No XML file: the newest init archive, which must exist.
        std::string archive;
        const std::string pattern = krv::JoinPath(dir, std::string(kArchivePrefix) + "*").string();
        // The archive is looked up here first because LoadInitData answers true when there is
        // none, which would pass an unfilled record off as loaded.
        if (dir.empty() || GetLatestVersionFile(archive, pattern, kArchiveVersion) < 0) {
            return LoadFailure("Error: no machine data in " + dir.string() + " (neither " + kXmlFileName +
                               "_2.xml nor " + kArchivePrefix + "*)");
        }
        if (!LoadInitData(access))
            return LoadFailure(GetLastLoadMessage());
        // This store has no document open; it only carries the flag to the check below, which then
        // writes the archive's data as an XML file.
        xml.SetNeedUpdate();
        // The archive holds no axis speeds: one record per machining unit, as
        // the XML reader gives documents that predate them.
        if (m_AxisDataArray.size() < m_AxisBoundariesArray.size())
            m_AxisDataArray.resize(m_AxisBoundariesArray.size());
        RepairRapidSpeeds();
    }
    if (!xml.GetNeedUpdate())
        return {};
    CCamXmlData fresh;
    // A new document is built because its sections must match the current list sizes.
    if (!fresh.Create(dir, kXmlFileName, kXmlDocumentName) || !CreateXmlStructure(fresh) || !fresh.Save() ||
        !WriteXml(access))
        return WriteFailure(dir);
    return {};
}

bool CMachineData_Krv::SetClampValuesFromVariables(const CStoerkonturVariableArray* variables)
{
    double value = 0.0;
    if (!BerechneVariablenAusdruck(&value, "Spannbockruecken_Y1", variables))
        return false;
    m_dAnschlagPos_Y1 = value;
    if (!BerechneVariablenAusdruck(&value, "Aufspannung_1_Y_Max", variables))
        return false;
    m_dAufspannung_1_MaxKoll_Y = value;
    if (!BerechneVariablenAusdruck(&value, "Aufspannung_1_Z_Max", variables))
        return false;
    m_dAufspannung_1_MaxKoll_Z = value;
    // Both zero points are evaluated before the loop, so a missing Z term cannot leave clamp
    // records with a new Y and an old Z.
    double y = 0.0, z = 0.0;
    if (!BerechneVariablenAusdruck(&y, "SpannbockNullpunkt_Y", variables))
        return false;
    if (!BerechneVariablenAusdruck(&z, "SpannbockNullpunkt_Z", variables))
        return false;
    for (CClampData& clamp : m_ClampDataArray) {
        clamp.m_Y_Position = y;
        clamp.m_Z_Position = z;
    }
    return true;
}

krv::Outcome CMachineData_Krv::LoadAndPrepare(CGlobalMachineAccess* access)
{
    // Beyond the file's own failures, the set-up's message tells of a failed step.
    const auto failed = [] { return krv::Outcome::ToldByCaller(krv::kErrMachineDataWrite); };
    if (access == nullptr)
        return failed();
    if (krv::Outcome loaded = Load(access); !loaded)
        return loaded;
    // The test for an empty list also protects the front() call below.
    if (!SetClampValuesFromVariables(access->GetMaschinenVariablen()) || m_ClampDataArray.empty())
        return failed();
    const ClampContourBuilder builder = GetClampContourBuilder();
    if (builder == nullptr)
        return {};
    // Declared before the contour and so destroyed after it, since the builder receives the unit
    // by reference.
    CSpanneinheit unit(m_ClampDataArray.front());
    std::unique_ptr<CContourClamp> contour = builder(unit, access);
    if (!contour)
        return failed();
    CVektor min, max;
    if (!contour->GetMinMax(min, max))
        return failed();
    // Load has already done its writing by now, so this height and the clamp values from the
    // variables stay in memory until WriteXml is called again.
    m_Spannbock_max_Z_Max = max.z;
    return {};
}
