// Feeds bytes to the readers of the older control software's archives: the
// configuration archive "Konfiguration_<n>" (machine data, clamp blocks,
// clamping places), the machine-type archive "MaschineData_<n>", the tool
// archive "WzVerwaltung_<n>" and the record forms of the same classes. A
// malformed archive must be rejected with CArchiveException; one that reads
// must convert into machine data and tool records, and the tool records must
// write and read back to the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "machine/MachineData_Krv.h"
#include "machine/ToolStockManager_Krv.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"
#include "tools/LegacyArchiveWriter.h"

namespace {

template <class F>
bool Read(const std::uint8_t* data, std::size_t size, F&& f)
{
    try {
        CMemFile file(std::vector<std::uint8_t>(data, data + size));
        CArchive ar(file, CArchive::load);
        f(ar);
        return true;
    } catch (const CArchiveException&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The configuration archive, converted as the import does.
    CMaschinenDaten md;
    CSpannbockDatenArray blocks;
    CAufspannplatzArray places;
    if (Read(data, size, [&](CArchive& ar) {
            md.ReadForImport(ar);
            blocks.ReadForImport(ar);
            places.ReadForImport(ar);
        })) {
        CMachineData_Krv d;
        md.AppendAxisBoundaries(d.m_AxisBoundariesArray);
        md.CopyToMachineData(d);
        blocks.CopyToMachineData(d);
        if (d.m_nClampCount != static_cast<int>(blocks.size()) || d.m_ClampDataArray.size() != blocks.size())
            std::abort();
    }

    // The machine-type archive.
    CMaschinenDatenTyp typ;
    if (Read(data, size, [&](CArchive& ar) { typ.ReadForImport(ar); })) {
        CMachineData_Krv d;
        typ.CopyToMachineData(d);
    }

    // The record forms.
    Read(data, size, [&](CArchive& ar) {
        CMaschinenDaten record;
        ar.ReadClass(RUNTIME_CLASS(CMaschinenDaten));
        record.Serialize(ar);
        CSpannbockDatenArray b;
        b.Serialize(ar);
        CAufspannplatzArray p;
        p.Serialize(ar);
    });

    // The tool archive: converted into the default stock, and written back.
    CWzDatenArray tools;
    if (Read(data, size, [&](CArchive& ar) { tools.Serialize(ar); }) && !tools.empty()) {
        CToolStockManager_Krv manager;
        // A refused import is a fair answer to damaged records: only a crash is a finding.
        static_cast<void>(ImportToolStock(manager, tools, 4));
        const unsigned schema = tools.front().m_nSchema;
        if (schema >= 0xFFFF)  // a class tag cannot carry the "not serialisable" schema
            return 0;
        const std::vector<std::uint8_t> written = krv::legacy::WzVerwaltungBytes(tools, schema);
        CWzDatenArray again;
        if (!Read(written.data(), written.size(), [&](CArchive& ar) { again.Serialize(ar); }))
            std::abort();
        if (krv::legacy::WzVerwaltungBytes(again, schema) != written)
            std::abort();
    }
    return 0;
}
