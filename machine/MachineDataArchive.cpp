// The archive form of CMachineData ("MachineInitData_<n>" files of older
// installations).
//
// Layout: the class tag of CMachineData with its schema (17 when written
// here); the archived scalar values in table order (doubles 8 bytes, ints 4,
// bools 1, strings in CString form); from schema 3 on the split depth
// m_dBearbeitungstiefeAufteilen; then the lists: clamp data (count, records),
// magazine places (count, records), the IP-address bytes (count, bytes), the
// clamp grid (count, doubles), the axis limits (count, records), the saw-blade
// limits (their own form), from schema 2 on the side indices locked
// automatically (count, int32), and the table positions (count, x y z each).
// Axis speeds, work-time data and the XML-only values are not in the archive.

#include <memory>

#include "foundation/FileHelpers.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "machine/MachineData.h"
#include "machine/MachineDataFields.h"
#include "platform/Archive.h"
#include "platform/DiskFile.h"
#include "platform/File.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

// Count, then each record through its own Serialize (each starts with a class
// reference of at least one WORD).
template <class T>
void LoadRecords(CArchive& ar, std::vector<T>& items)
{
    const std::uint64_t n = ar.ReadCount(2);
    std::vector<T> loaded;
    for (std::uint64_t i = 0; i < n; ++i) {
        loaded.emplace_back();
        loaded.back().Serialize(ar);
    }
    items.assign(loaded.begin(), loaded.end());
}

template <class T>
void StoreRecords(CArchive& ar, const std::vector<T>& items)
{
    ar.WriteCount(items.size());
    for (const T& item : items)
        const_cast<T&>(item).Serialize(ar);  // storing leaves the record as it is
}

// The split depth of archives before schema 3: 40 on a ZT260, else 0.
double DefaultSplitDepth()
{
    return g_pGlobalMachineManager && g_pGlobalMachineManager->GetRealMachineID().IsZT260() ? 40.0 : 0.0;
}

}  // namespace

void CMachineData::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        StoreArchiveBody(ar);
    else
        LoadArchiveBody(ar);
}

void CMachineData::StoreArchiveBody(CArchive& ar) const
{
    ar.WriteClass(RUNTIME_CLASS(CMachineData));
    for (const krv::MachineDataField& field : krv::MachineDataFields())
        if (krv::InArchive(field))
            std::visit([&](auto member) { ar << this->*member; }, field.member);
    ar << m_dBearbeitungstiefeAufteilen;

    StoreRecords(ar, m_ClampDataArray);
    StoreRecords(ar, static_cast<const std::vector<CMagazinePlaceMainData>&>(m_MagazinePlaceMainDataArray));
    krv::SerializeValues(ar, const_cast<std::vector<std::uint8_t>&>(m_ByteArrayIpAdresseCNC_Server));
    krv::SerializeValues(ar, const_cast<std::vector<double>&>(m_ArraySpannraster));
    StoreRecords(ar, m_AxisBoundariesArray);
    const_cast<CBladeBoundariesArray&>(m_BladeBoundariesArray).Serialize(ar);
    krv::SerializeValues(ar, const_cast<std::vector<int>&>(m_ArrayIndexSeitenAutoSperren));
    StoreRecords(ar, m_VektorTischpositionen);
}

void CMachineData::LoadArchiveBody(CArchive& ar)
{
    unsigned schema = 0;
    ar.ReadClass(RUNTIME_CLASS(CMachineData), &schema);
    for (const krv::MachineDataField& field : krv::MachineDataFields())
        if (krv::InArchive(field))
            std::visit([&](auto member) { ar >> this->*member; }, field.member);
    if (schema >= 3)
        ar >> m_dBearbeitungstiefeAufteilen;
    else
        m_dBearbeitungstiefeAufteilen = DefaultSplitDepth();

    LoadRecords(ar, m_ClampDataArray);
    LoadRecords(ar, static_cast<std::vector<CMagazinePlaceMainData>&>(m_MagazinePlaceMainDataArray));
    krv::SerializeValues(ar, m_ByteArrayIpAdresseCNC_Server);
    krv::SerializeValues(ar, m_ArraySpannraster);
    LoadRecords(ar, m_AxisBoundariesArray);
    m_BladeBoundariesArray.Serialize(ar);
    if (schema >= 2)
        krv::SerializeValues(ar, m_ArrayIndexSeitenAutoSperren);
    else
        m_ArrayIndexSeitenAutoSperren.clear();
    {
        const std::uint64_t n = ar.ReadCount(3 * sizeof(double));
        std::vector<CVektor> points;
        for (std::uint64_t i = 0; i < n; ++i) {
            points.emplace_back();
            points.back().Serialize(ar);
        }
        m_VektorTischpositionen = std::move(points);
    }
    // The archive has no axis speeds: one default record per axis-limit record.
    m_AxisDataArray.resize(m_AxisBoundariesArray.size());
}

bool CMachineData::LoadInitData(CGlobalMachineAccess* access)
{
    if (!access) {
        m_strLastLoadMessage = "Error loading machine data: no machine access.";
        return false;
    }
    return LoadInitDataFromDirectory(krv::FromWindowsPath(access->m_strDirKonfiguration));
}

bool CMachineData::LoadInitDataFromDirectory(const std::filesystem::path& directory)
{
    m_strLastLoadMessage.clear();
    std::string path;
    const std::string pattern = krv::JoinPath(directory, std::string(kArchivePrefix) + "*").string();
    if (GetLatestVersionFile(path, pattern, kArchiveVersion) < 0)
        return true;  // no archive: the record keeps its values

    CDiskFile file;
    std::string error;
    if (!file.Open(path, CDiskFile::modeRead, &error)) {
        m_strLastLoadMessage = "Error: Can't open file " + path + " (" + error + ")";
        return false;
    }

    // Loaded into a copy of the record's own class, so that a damaged archive
    // leaves the record as it was.
    std::unique_ptr<CObject> created = GetRuntimeClass()->CreateObject();
    std::unique_ptr<CMachineData> loaded(dynamic_cast<CMachineData*>(created.get()));
    if (loaded)
        created.release();
    else
        loaded = std::make_unique<CMachineData>();
    loaded->Copy(*this);
    try {
        CArchive ar(file, CArchive::load);
        loaded->Serialize(ar);
        ar.Close();
    } catch (const CArchiveException& e) {
        m_strLastLoadMessage = "Error: Can't read file " + path + " (" + e.what() + ")";
        return false;
    } catch (const CFileException& e) {
        m_strLastLoadMessage = "Error: Can't read file " + path + " (" + e.what() + ")";
        return false;
    }
    Copy(*loaded);
    m_strLastLoadMessage.clear();
    return true;
}
