#include "ncgen/NcProgramFiles.h"

#include <optional>

#include "frame/FehlerDaten.h"
#include "ncgen/ElementBase.h"
#include "ncgen/VirtualNcChannel.h"
#include "platform/Text.h"
#include "platform/WriteFailures.h"

bool WriteHeader(CNcFile& file, int32_t& n, const NcHeaderValues& v)
{
    file.Put("%\n");
    double h = v.maxNiederhalterZ ? *v.maxNiederhalterZ : v.zSicherheitAbsolut;
    if (h > v.aufspannungMaxKollZ)
        h = v.aufspannungMaxKollZ;
    double r501 = v.offsetSicherheitsebene + h + 35.0;
    const std::tm& t = v.time;
    WriteNcLine(file, n, "{ Hauptprogramm %s - V%s - %s }", v.productName.c_str(), v.productVersion.c_str(),
                v.machineTypeName.c_str());
    WriteNcLine(file, n, "{ %.2d.%.2d.%.2d %.2d:%.2d:%.2d }", t.tm_mday, t.tm_mon + 1, (t.tm_year + 1900) % 100,
                t.tm_hour, t.tm_min, t.tm_sec);
    WriteNcLine(file, n, "L RIFAUTO.CSH");
    WriteNcLine(file, n, "G54.02");
    WriteNcLine(file, n, "<ORG:X;(R645-R760)");
    WriteNcLine(file, n, "<ORG:Y;(R646-R761)");
    WriteNcLine(file, n, "<ORG:Z;(R647-R762)");
    WriteNcLine(file, n, "R310=%.3f", v.zSicherheitAbsolut);
    WriteNcLine(file, n, "R312=%.3f", v.offsetSicherheitsebene);
    WriteNcLine(file, n, "R500=20");
    WriteNcLine(file, n, "R392=0 R393=0 R394=0");
    WriteNcLine(file, n, "G59 X=0 Y=0 Z=0");
    WriteNcLine(file, n, "G53 G0 D0 Z=R310");
    WriteNcLine(file, n, "R501=%.3f", r501);
    WriteNcText(file, "\n");
    return true;
}

bool WriteMainProgramText(CNcFile& file, CArrayVirtualNcChannel& channels, CMachine* machineCopy,
                          const NcHeaderValues& header, double parkX, CHWQFehlerInfo* elementError)
{
    int32_t n = 0;
    WriteHeader(file, n, header);
    CVirtualNcChannel* clampChannel = channels.Get(1);
    CVirtualNcChannel* machiningChannel = channels.Get(3);
    CWorkGroup* clamps = clampChannel ? clampChannel->GetWorkGroup(0) : nullptr;
    CWorkGroup* machining = machiningChannel ? machiningChannel->GetWorkGroup(0) : nullptr;
    if (clamps == nullptr || machining == nullptr || clamps->GetSize() != machining->GetSize())
        return false;
    file.Reserve(file.Bytes().size() + static_cast<std::size_t>(clamps->GetSize()) * 48 + 256);
    for (int i = 0; i < clamps->GetSize(); ++i) {
        if (!clamps->GetAt(i)->WriteNc(machineCopy, file, n, -1, true))
            return false;
        if (!machining->GetAt(i)->WriteNc(machineCopy, file, n, -1, true)) {
            CElementBasisEintrag* entry = nullptr;
            const auto* krvEntry = machining->GetAt(i)->GetElementBasisEintrag(entry)
                                       ? dynamic_cast<const CElementBasisEintrag_Krv*>(entry)
                                       : nullptr;
            if (elementError != nullptr && krvEntry != nullptr && krvEntry->m_WriteError.m_FehlerDaten.m_nFehlerNr != 0)
                *elementError = krvEntry->m_WriteError;
            return false;
        }
    }
    WriteNcLine(file, n, "$M05");
    WriteNcLine(file, n, "G53 G0 X=%.3f", parkX);
    WriteNcLine(file, n, "$M93");
    WriteNcLine(file, n, "$M69");
    WriteNcLine(file, n, "L ENDALL.CSH");
    return true;
}

bool WriteMainProgram(const std::filesystem::path& path, CArrayVirtualNcChannel& channels, CMachine* machineCopy,
                      const NcHeaderValues& header, double parkX, CHWQFehlerInfo* elementError)
{
    CNcFile file;
    if (!WriteMainProgramText(file, channels, machineCopy, header, parkX, elementError))
        return false;
    return file.Save(path);
}

namespace {

bool SaveSetupProgram(const std::string& ncDirectory, const CNcFile& file, CHWQFehlerInfo& error)
{
    std::filesystem::path path = NcProgramPath(ncDirectory, "MPF0004");
    error.m_FehlerDaten.m_strText1 = path.string();
    krv::ClearLastWriteFailure();
    if (file.Save(path))
        return true;
    // The program's file, and the system's reason beside it.
    error.SetFehler(3001, 1, path.string());
    if (const std::optional<krv::WriteFailure> failure = krv::LastWriteFailure())
        error.m_FehlerDaten.m_strText2 = "not written: " + failure->Reason();
    return false;
}

}  // namespace

bool CreateFindViceProgram(const std::string& ncDirectory, double zSicherheitAbsolut, CHWQFehlerInfo& error)
{
    CNcFile file;
    file.Put("%\n");
    file.Put(krv::Format("N%ld L RIFAUTO.CSH\n", 4L));
    file.Put(krv::Format("N%ld R310=%.3f\n", 6L, zSicherheitAbsolut));
    file.Put(krv::Format("N%ld G59 X=0 Y=0 Z=0\n", 8L));
    file.Put(krv::Format("N%ld G53 G0 D0 Z=R310\n", 10L));
    file.Put(krv::Format("N%ld L FINDVICE.CSH\n", 12L));
    file.Put(krv::Format("N%ld L ENDALL.CSH\n", 14L));
    return SaveSetupProgram(ncDirectory, file, error);
}

bool CreateReferenceProgram(const std::string& ncDirectory, CHWQFehlerInfo& error)
{
    CNcFile file;
    file.Put("%\n");
    file.Put(krv::Format("N%d R502=1\n", 4));
    file.Put(krv::Format("N%d L RIFAUTO.CSH\n", 6));
    file.Put(krv::Format("N%d L ENDALL.CSH\n", 8));
    return SaveSetupProgram(ncDirectory, file, error);
}
