/*
 * Turns a machine's type, sub-type and key into names, model tests and a folder on disk. One table
 * lookup feeds both the key name and the display name, and the key name also becomes the machine's
 * folder name. EnsureMachineDirectories looks for an existing settings entry first; without one,
 * the template folder is copied, its directories are entered in the settings and, for a ZT260, the
 * copied machine variables are edited. A failing step ends the creation and leaves the files
 * written so far in place.
 */
#include "frame/MachineIdentifier.h"

#include "platform/Text.h"

namespace {

struct NameRow {
    int type;
    int subType;  // 0: any sub-type
    const char* keyName;
    const char* displayName;
};

constexpr NameRow kNames[] = {
    {1, 0, "NONE", "NONE"},
    {2, 0, "HWQ", "HWQ"},
    {3, 0, "YRK", "YRK"},
    {4, 2, "FJD_AL", "FJD AL"},
    {4, 3, "FJD_AS", "FJD AS"},
    {5, 0, "JNE", "JNE"},
    {6, 4, "TQS_LR", "TQS 480 LR"},
    {6, 5, "TQS_RL", "TQS 480 RL"},
    {7, 7, "ZT260_RL", "ZT 260 V340 RL"},
    {7, 14, "ZT260_V120_RL", "ZT 260 V120 RL"},
    {8, 0, "KRV", "KRV"},
    {9, 8, "CONVERTER_JNE", "CONVERTER JNE"},
    {9, 9, "CONVERTER_KRV", "CONVERTER KRV"},
    {9, 10, "CONVERTER_TQS", "CONVERTER TQS"},
    {9, 11, "CONVERTER_YRK", "CONVERTER YRK"},
    {9, 12, "CONVERTER_HWQ", "CONVERTER HWQ"},
    {10, 0, "NE730", "NE730"},
};

// The first matching row wins. Type 8 matches with any sub-type, but type 7 only with 7 or 14, so
// (7, 14) gives "ZT260_V120_RL" and (7, 1) gives null.
const NameRow* FindRow(int type, int subType)
{
    for (const NameRow& row : kNames) {
        if (row.type == type && (row.subType == 0 || row.subType == subType))
            return &row;
    }
    return nullptr;
}

}  // namespace

CMachineIdentifier::CMachineIdentifier()
    : m_ModuleFileNames{"ModulMachineNone.dll", "ModulMachineHwq.dll",  "ModulMachineYrk.dll",   "ModulMachineFjd.dll",
                        "ModulMachineJne.dll",  "ModulMachineTqs.dll",  "ModulMachineZt260.dll", "ModulMachineKrv.dll",
                        "Converter.dll",        "ModulMachineNE730.dll"}
{}

CMachineIdentifier::CMachineIdentifier(int type, int subType, std::string key)
    : m_nType(type), m_nSubType(subType), m_strKey(std::move(key))
{}

CMachineIdentifier::CMachineIdentifier(const CMachineIdentifier& other)
    : CObject(), m_nType(other.m_nType), m_nSubType(other.m_nSubType), m_strKey(other.m_strKey)
{}

CMachineIdentifier& CMachineIdentifier::operator=(const CMachineIdentifier& other)
{
    Copy(other);
    return *this;
}

// The module file names are left alone, so a default-constructed object keeps its list when
// another identifier is assigned to it.
void CMachineIdentifier::Copy(const CMachineIdentifier& other)
{
    m_nType = other.m_nType;
    m_nSubType = other.m_nSubType;
    m_strKey = other.m_strKey;
}

std::string CMachineIdentifier::GetKeyTypeName() const
{
    const NameRow* row = FindRow(m_nType, m_nSubType);
    // An unknown combination gets the same name as type 1, so "NONE" alone does not tell the two
    // apart.
    return row ? row->keyName : "NONE";
}

std::string CMachineIdentifier::GetMachineType() const
{
    const NameRow* row = FindRow(m_nType, m_nSubType);
    return row ? row->displayName : "NONE";
}

bool CMachineIdentifier::IsValidKey(std::string_view key)
{
    // The limit counts bytes, not characters. Dots, separators and blanks fail the test below, so
    // a key such as "..\x" cannot lead out of the machines folder.
    if (key.empty() || key.size() > 64)
        return false;
    for (const char c : key) {
        // Where char is signed, bytes from 0x80 up are negative and would fail the comparison with
        // 0xC0.
        const unsigned char u = static_cast<unsigned char>(c);
        const bool ascii =
            (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '-';
        // Windows-1252 letters: 0xC0..0xFF without the multiplication and division signs.
        const bool letter = u >= 0xC0 && u != 0xD7 && u != 0xF7;
        if (!ascii && !letter)
            return false;
    }
    return true;
}

std::string CMachineIdentifier::GetKeyName() const
{
    return krv::Format("%s_%s", GetKeyTypeName().c_str(), m_strKey.c_str());
}

// Stricter than the name table: sub-type 0 of this type is still named "HWQ" but fails here,
// because the model test wants sub-type 1.
bool CMachineIdentifier::IsHWQ() const
{
    return m_nType == kTypeHwq && m_nSubType == 1;
}
bool CMachineIdentifier::IsYRK() const
{
    return m_nType == kTypeYrk && m_nSubType == 1;
}
bool CMachineIdentifier::IsFJD() const
{
    return m_nType == kTypeFjd && (m_nSubType == 2 || m_nSubType == 3);
}
bool CMachineIdentifier::IsTQS() const
{
    return m_nType == kTypeTqs && (m_nSubType == 4 || m_nSubType == 5);
}
bool CMachineIdentifier::IsZT260() const
{
    return m_nType == kTypeZt260 && (m_nSubType == 7 || m_nSubType == 14);
}
bool CMachineIdentifier::IsKRV() const
{
    return m_nType == kTypeKrv && m_nSubType == 1;
}
bool CMachineIdentifier::IsConverter() const
{
    return m_nType == kTypeConverter && m_nSubType >= 8 && m_nSubType <= 12;
}
bool CMachineIdentifier::IsConverterKRV() const
{
    return m_nType == kTypeConverter && m_nSubType == 9;
}
bool CMachineIdentifier::IsConverterTQS() const
{
    return m_nType == kTypeConverter && m_nSubType == 10;
}
bool CMachineIdentifier::IsNE730() const
{
    return m_nType == kTypeNe730 && m_nSubType == 1;
}

// Type 1 passes with any sub-type, while the default type 0 fails, so an identifier that was never
// filled gets no directories. JNE has no test of its own and is checked here directly.
bool CMachineIdentifier::IsMachine() const
{
    if (m_nType == kTypeNone)
        return true;
    if (m_nSubType == 1 && (m_nType == kTypeJne || m_nType == kTypeKrv))
        return true;
    if (IsTQS() || IsYRK())
        return true;
    return IsFJD() || IsHWQ() || IsZT260() || IsNE730() || IsConverter();
}

// ---- Directory settings of the machine ------------------------------------

#include <filesystem>
#include <system_error>

#include "foundation/Helpers.h"
#include "frame/CamSettings.h"
#include "frame/GlobalMachineManager.h"
#include "platform/Files.h"

bool CMachineIdentifier::EnsureMachineDirectories() const
{
    if (!IsMachine())
        return false;
    CCamSettings settings;
    if (settings.FindDirectoryMachine(*this))
        return true;
    return CreateMachineDirectories();
}

bool CMachineIdentifier::CreateMachineDirectories() const
{
    // Comes before any disk access because the key becomes part of the folder name.
    if (!HasValidKey())
        return false;
    CCamSettings settings;
    std::string templ;
    std::string machines;
    if (!settings.GetDirectory(2, templ, *this) || !settings.GetDirectory(1, machines))
        return false;
    std::error_code ec;
    // With an error code, exists also returns false when the path cannot be examined, so that case
    // shows the same message as a missing template.
    if (!std::filesystem::exists(templ, ec)) {
        PostAfxMessageBox(LoadHostTextFormatted(526, templ), krv::kMbIconExclamation);
        return false;
    }
    // Type 8 with key "Default" gives the folder "KRV_Default" below the machines directory.
    const std::filesystem::path target = krv::JoinPath(machines, GetKeyName());
    std::filesystem::create_directories(target, ec);
    // Overwriting lets a new attempt run over a folder left half filled by an earlier one. Files
    // that exist only in the target stay.
    std::filesystem::copy(templ, target,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          ec);
    if (ec)
        return false;
    // The settings name the folder "NcFiles", the template "NCFiles"; make sure
    // both directories exist on a file system that tells case apart.
    const std::filesystem::path configuration = target / "Configuration";
    const std::filesystem::path ncFiles = target / "NCFiles";
    if (!krv::EnsureDirectory(configuration) || !krv::EnsureDirectory(ncFiles))
        return false;
    // The settings learn of the directories only after the copy has succeeded, so a failed copy
    // adds no entry.
    if (!settings.AddDirectory(5, configuration.string(), *this) || !settings.AddDirectory(18, ncFiles.string(), *this))
        return false;
    // The result is not used: the machine counts as created even when the configuration stays as
    // copied.
    if (IsZT260())
        KonfigurationAnpassen(configuration.string());
    return true;
}

#include "frame/SystemDataMaintenance.h"

bool CMachineIdentifier::KonfigurationAnpassen(const std::string& directory) const
{
    // Only sub-type 7, the V340, asks first, and Yes leaves the configuration as it is. Sub-type
    // 14 goes straight to the edit.
    if (m_nType == kTypeZt260 && m_nSubType == 7) {
        constexpr unsigned kMbYesNo = 4;
        if (SendAfxMessageBox(35460u, kMbYesNo) == krv::kIdYes)
            return false;
    }
    if (directory.empty())
        return false;
    const std::filesystem::path dir = krv::FromWindowsPath(directory);
    std::error_code ec;
    // A missing file is no error for remove, and a failed removal does not stop the edit.
    std::filesystem::remove(krv::JoinPath(dir, "MachineData_2.xml"), ec);
    return krv::SystemDataMaintenance::EditSystemData(dir, [](std::vector<std::string>& lines) {
        static constexpr std::string_view kXml = "Versions_Nr_XML_Schnittstelle";
        static constexpr std::string_view kQuader = "QuaderDatei_Bearbeitungseinheit_1";
        for (std::string& line : lines) {
            // Compares only the start of the line, and a line shorter than the name simply does
            // not match. The whole line is replaced, so its old value and any trailing text are
            // lost; a variable the file lacks is not added. The padding puts both equals signs in
            // the same column.
            if (line.compare(0, kXml.size(), kXml) == 0)
                line = std::string(kXml) + "              = 1.0";
            else if (line.compare(0, kQuader.size(), kQuader) == 0)
                line = std::string(kQuader) + "          = SPINDEL_QUADER_1.txt";
        }
        return true;
    });
}
