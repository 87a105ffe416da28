#pragma once
// Support for the machine-data tests:
//  - mdtest::Bytes builds archive bytes value by value from the format, so
//    that golden records do not depend on the archive code under test;
//  - mdtest::Store / Load run a record through CArchive in memory;
//  - mdtest::SampleMachineData is a record with a distinct value in every
//    field and every list filled;
//  - MachineDataHostTest: a manager with a recording window, host texts and
//    this model's access object for machine type 8, whose configuration
//    directory is a fresh temporary folder.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "foundation/HostLink.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "frame/tests/ManagerTestSupport.h"
#include "machine/MachineData.h"
#include "machine/MachineDataFields.h"
#include "platform/Archive.h"
#include "platform/HostWindow.h"
#include "platform/MemFile.h"
#include "platform/TextFile.h"
#include "platform/tests/TempFolder.h"

namespace mdtest {

class Bytes {
public:
    Bytes& U8(std::uint8_t v)
    {
        bytes_.push_back(v);
        return *this;
    }
    Bytes& U16(std::uint16_t v) { return U8(v & 0xFF).U8(static_cast<std::uint8_t>(v >> 8)); }
    Bytes& I32(std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        return U16(u & 0xFFFF).U16(static_cast<std::uint16_t>(u >> 16));
    }
    Bytes& F64(double v)
    {
        std::uint64_t u = 0;
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i)
            U8(static_cast<std::uint8_t>(u >> (8 * i)));
        return *this;
    }
    Bytes& Bool(bool v) { return U8(v ? 1 : 0); }
    Bytes& Str(const std::string& s)  // short CString form (below 255 bytes)
    {
        U8(static_cast<std::uint8_t>(s.size()));
        for (char c : s)
            U8(static_cast<std::uint8_t>(c));
        return *this;
    }
    Bytes& Count(std::uint16_t n) { return U16(n); }
    // A new class: 0xFFFF, schema, name length, name.
    Bytes& NewClass(const std::string& name, std::uint16_t schema)
    {
        U16(0xFFFF).U16(schema).U16(static_cast<std::uint16_t>(name.size()));
        for (char c : name)
            U8(static_cast<std::uint8_t>(c));
        return *this;
    }
    // A reference to the class entered at index (counted from 1).
    Bytes& ClassRef(std::uint16_t index) { return U16(static_cast<std::uint16_t>(0x8000 | index)); }
    Bytes& Vec(double x, double y, double z) { return F64(x).F64(y).F64(z); }

    const std::vector<std::uint8_t>& Get() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// Stores obj through its Serialize into memory.
template <class T>
std::vector<std::uint8_t> Store(T& obj)
{
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        obj.Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

// Loads obj from bytes through its Serialize.
template <class T>
void Load(T& obj, const std::vector<std::uint8_t>& bytes)
{
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    obj.Serialize(ar);
    ar.Close();
}

inline void WriteBytes(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes)
{
    std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadText(const std::filesystem::path& p)
{
    return krv::ReadFileBytes(p).value_or(std::string());
}

// The field of the code's table by key (looked up by name, not by position).
inline const krv::MachineDataField* FindField(const std::string& key)
{
    for (const krv::MachineDataField& f : krv::MachineDataFields())
        if (key == f.key)
            return &f;
    return nullptr;
}

// A distinct value for field number i: doubles i + 0.25 + 1000, ints 100 + i,
// bools the other value than their default, texts from the key.
inline void SetDistinct(CMachineData& d, const krv::MachineDataField& f, int i)
{
    std::visit(
        [&](auto member) {
            auto& v = d.*member;
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, double>)
                v = 1000.25 + i;
            else if constexpr (std::is_same_v<T, int>)
                v = 100 + i;
            else if constexpr (std::is_same_v<T, bool>)
                v = !(CMachineData().*member);  // the other value than the default
            else
                v = std::string(f.key + 2) + " \xE4";  // with a Windows-1252 umlaut
        },
        f.member);
}

inline CClampData SampleClamp(int k)
{
    CClampData c;
    c.m_dX_VerschiebOffsetVertikalerSpanner = 1.5 + k;
    c.m_dY_Min_PosVertikalerSpanner = -20.0 - k;
    c.m_dY_Max_PosVertikalerSpanner = 180.0 + k;
    c.m_dZ_VerschiebPosVertikalerSpanner = 55.5;
    c.m_dNiederhalter_Z_Offset = 12.0;
    c.m_AusdehnungVertikalerSpanner = CVektor(40.0, 30.0, 120.0 + k);
    c.m_AusdehnungVertikalerSpannfinger = CVektor(10.0, 25.0, 8.0);
    c.m_X_Kontur = 90.0;
    c.m_X_Kollision = 110.0;
    c.m_X_KollDiffLinks = 10.0;
    c.m_X_KollDiffRechts = 10.0;
    c.m_Verschiebposition_Min = 100.0 * k;
    c.m_Verschiebposition_Max = 100.0 * k + 1500.0;
    c.m_Y_Position = -35.0;
    c.m_Z_Position = 210.0;
    c.m_dMarkierung_X_Versatz = 45.0;
    c.m_bEinzelspannungErlaubt = (k % 2) == 1;
    c.m_nSpannbockVariante = 1 + k % 2;
    c.m_bVertikalerSpannerVorhanden = true;
    c.m_nSpannbockRuecken_Y_Nr = k;
    return c;
}

// A record with every field set apart from its default and every list filled.
inline CMachineData SampleMachineData()
{
    CMachineData d;
    int i = 0;
    for (const krv::MachineDataField& f : krv::MachineDataFields())
        SetDistinct(d, f, i++);
    for (int k = 0; k < 3; ++k)
        d.m_ClampDataArray.push_back(SampleClamp(k));
    for (int k = 0; k < 2; ++k) {
        CMagazinePlaceMainData p;
        p.m_nAnschlagTyp = 3 + k;
        p.m_nSpannbockVariante = 1;
        p.m_nSpannbockRuecken_Y_Nr = k;
        p.m_AnschlagPos = CVektor(-12.5 + k, 300.0, 0.125);
        p.m_AnschlagAusdehnung = CVektor(20.0, 40.0, 60.0);
        p.m_ArrayZugehoerigeSpannboecke = k == 0 ? std::vector<int>{0, 1} : std::vector<int>{0, 1, 2};
        d.m_MagazinePlaceMainDataArray.push_back(p);
    }
    d.m_ByteArrayIpAdresseCNC_Server = {127, 0, 0, 12};
    d.m_ArraySpannraster = {0.0, 62.5, 125.0, 187.5};
    d.m_AxisBoundariesArray.push_back(CAxisBoundaries(-100.0, 7000.0, -350.0, 350.0, -50.0, 600.0));
    d.m_AxisBoundariesArray.back().m_A_Min_Pos = -90.0;
    d.m_AxisBoundariesArray.back().m_A_Max_Pos = 90.0;
    d.m_AxisBoundariesArray.push_back(CAxisBoundaries(0.0, 6500.0, -300.0, 300.0, 0.0, 500.0));
    d.m_AxisDataArray.resize(2);
    d.m_AxisDataArray[0].m_X_RapidFeedSpeed = 55.0;
    d.m_AxisDataArray[0].m_C_RapidFeedSpeed = 167.0;
    d.m_AxisDataArray[1].m_Y_RapidFeedSpeed = 30.0;
    d.m_BladeBoundariesArray.Add(CBladeBoundaries(100.0, 200.0, 1.0, 3.0, 2000.0, 4000.0, 4500.0));
    d.m_BladeBoundariesArray.Add(CBladeBoundaries(200.0, 300.0, 0.5, 2.0, 1500.0, 3000.0, 3200.0));
    d.m_BladeBoundariesArray.m_dVersion = 1.5;
    d.m_ArrayIndexSeitenAutoSperren = {2, 4};
    d.m_VektorTischpositionen = {CVektor(0.0, 0.0, 0.0), CVektor(3200.0, 0.1, 1.0 / 3.0)};
    CCalcWorkTimeMachineData& w = d.m_CalcWorkTimeMachineData;
    w.m_TimeOpenCloseClamps = 1.5;
    w.m_ClampMoveFeed = 20.0;
    w.m_TimeToolChange = 8.0;
    w.m_TimeMeasureCycleProfileHeight = 4.0;
    w.m_TimeMeasureCycleProfileWidth = 4.5;
    w.m_TimeMeasureCycleProfile_X_Pos = 5.0;
    w.m_TimeLoadCycle = 30.0;
    w.m_TimeUnloadCycle = 25.0;
    w.m_CalcWorktimeActive = true;
    w.m_CreateSequenceList = false;
    w.m_bCalcWorkTiomeOnCheckCycle = true;
    return d;
}

// An access object at this model's level (2) with this model's saw-blade
// defaults, as the module's own one answers them.
class ModelLevelAccess : public CGlobalMachineAccess {
public:
    ModelLevelAccess() { m_nModelLevel = 2; }
    double GetDefaultMaxBladeSpeed() override { return 8000.0; }
    double GetDefaultMinBladeFeed() override { return 1.0; }
    double GetDefaultMaxBladeFeed() override { return 3.0; }
};

}  // namespace mdtest

class MachineDataHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = krvtest::FreshTempFolder("krv_machdata_");
        manager_ = std::make_unique<CGlobalMachineManager>();
        manager_->m_pMainWindow = &window_;
        manager_->m_StringTable = {{33851, "Drehzahl angepasst"}, {33852, "Vorschub angepasst"}};
        auto access = std::make_unique<mdtest::ModelLevelAccess>();
        access->m_strDirKonfiguration = dir_.string();
        access_ = access.get();
        krvtest::AddKrvMachine(*manager_, std::move(access));
        previous_ = krvtest::InstallManager(*manager_);
    }

    void TearDown() override
    {
        krvtest::UninstallManager(previous_);
        manager_.reset();
        krvtest::RemoveFolder(dir_);
    }

    // Message-box requests posted so far: text and style.
    std::vector<std::pair<std::string, uintptr_t>> MessageBoxes() const
    {
        std::vector<std::pair<std::string, uintptr_t>> boxes;
        for (const auto& m : window_.Messages())
            if (m.msg == 1062)
                boxes.emplace_back(m.Text(), m.wParam);
        return boxes;
    }

    std::filesystem::path dir_;
    krv::RecordingHostWindow window_;
    std::unique_ptr<CGlobalMachineManager> manager_;
    CGlobalMachineAccess* access_ = nullptr;
    CGlobalMachineManager* previous_ = nullptr;
};
