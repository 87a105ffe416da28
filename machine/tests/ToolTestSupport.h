/*
 * Builds and reads archive bytes for the tests. ToolBytes and LegacyToolArchiveWriter produce the
 * input, the first byte by byte, the second through a CArchive. WriteBytes supplies that archive
 * over a memory file and hands back its contents; LegacyManagerBytes and WriteRecord both run
 * through it, and ReadRecord goes the other way. ToolHostTest installs its manager before a test
 * and puts the previous one back afterwards, so its SetUp and TearDown must stay paired.
 */
#pragma once
// Support for the tool tests:
//  - ToolBytes: builds archive bytes by hand, value by value, so that golden
//    records do not depend on the archive code under test;
//  - LegacyToolArchiveWriter: writes tool places, tool records, stocks and
//    whole manager archives in any older schema (the module itself only
//    writes schema 11), for fixtures at every schema boundary;
//  - ToolHostTest: a manager with a recording window, host texts and an
//    access object for machine key 8 whose configuration directory is a fresh
//    temporary folder.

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
#include "machine/ToolData.h"
#include "machine/ToolStock.h"
#include "machine/ToolStockManager.h"
#include "platform/Archive.h"
#include "platform/HostWindow.h"
#include "platform/MemFile.h"
#include "platform/TextFile.h"
#include "platform/tests/TempFolder.h"

namespace tooltest {

// Every number is broken down to U8 calls with the low byte first, so the result does not depend
// on the byte order of the host. Each appender returns the builder, so a record can be written as
// one chain in field order.
class ToolBytes {
public:
    ToolBytes& U8(std::uint8_t v)
    {
        bytes_.push_back(v);
        return *this;
    }
    // 0x1234 becomes the bytes 34 12.
    ToolBytes& U16(std::uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
    ToolBytes& I32(std::int32_t v)
    {
        // Going to unsigned first keeps the bit pattern of negative values and makes the shift
        // plain: -2 is 0xFFFFFFFE and is written as FE FF FF FF.
        const auto u = static_cast<std::uint32_t>(v);
        return U16(u & 0xFFFF).U16(u >> 16);
    }
    ToolBytes& F64(double v)
    {
        // The bits are copied into an integer because shifts need one and a pointer cast would
        // break the aliasing rules. 1.0 is 0x3FF0000000000000, so six zero bytes come first, then
        // F0 3F.
        std::uint64_t u = 0;
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i)
            U8(static_cast<std::uint8_t>(u >> (8 * i)));
        return *this;
    }
    ToolBytes& Str(const std::string& s)  // short CString form (below 255 bytes)
    {
        // The length is cast to a single byte without a check, so the limit is up to the caller:
        // 256 characters would be announced as 0.
        U8(static_cast<std::uint8_t>(s.size()));
        for (char c : s)
            U8(static_cast<std::uint8_t>(c));
        return *this;
    }
    ToolBytes& NewClass(std::uint16_t schema, const std::string& name)
    {
        // The tag for the first use of a class: FFFF, the schema, then a 16-bit name length and
        // the name without a terminator. "CToolData" in schema 11 starts FF FF 0B 00 09 00.
        U16(0xFFFF).U16(schema).U16(static_cast<std::uint16_t>(name.size()));
        for (char c : name)
            U8(static_cast<std::uint8_t>(c));
        return *this;
    }
    // The tag for a class already introduced by NewClass; the high bit marks it as a reference.
    // Index 1 gives 0x8001, written as 01 80.
    ToolBytes& ClassRef(std::uint16_t index) { return U16(0x8000 | index); }
    ToolBytes& Append(const std::vector<std::uint8_t>& more)
    {
        // The bytes go in as they are, with no count before them. more must not be this builder's
        // own Bytes(), since insert may not read from the vector it is growing.
        bytes_.insert(bytes_.end(), more.begin(), more.end());
        return *this;
    }
    // The reference lives only as long as the builder, so copy the bytes when the builder is a
    // temporary.
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// Writes records in an older schema. The class tags carry that schema; the
// fields are those that the schema held.
class LegacyToolArchiveWriter {
public:
    // The class descriptors are built here with the requested schema instead of taking the
    // module's own, which is how the tags come to carry an old number. CPreDrillData stays at
    // schema 1 whatever schema is asked for.
    LegacyToolArchiveWriter(CArchive& ar, unsigned schema, const char* managerClass = "CToolStockManager_Krv")
        : ar_(ar), schema_(schema), place_{"CToolPlace", schema, &CToolPlace::CreateObject, CObject::GetThisClass()},
          tool_{"CToolData", schema, &CToolData::CreateObject, CObject::GetThisClass()},
          preDrill_{"CPreDrillData", 1, &CPreDrillData::CreateObject, CObject::GetThisClass()},
          stock_{"CToolStock", schema, &CToolStock::CreateObject, CObject::GetThisClass()},
          manager_{managerClass, schema, &CToolStockManager::CreateObject, CObject::GetThisClass()}
    {}

    void Place(const CToolPlace& p)
    {
        ar_.WriteClass(&place_);
        ar_ << p.m_nPlatzNr << p.m_nStockNr << p.m_nMaschine;
        // Schemas 1 to 3 hold three values, 4 to 7 hold seven, and from 8 on there are eight.
        if (schema_ >= 4)
            ar_ << p.m_nArt << p.m_bLeer << p.m_bGesperrt << p.m_bExtraFlag1;
        if (schema_ >= 8)
            ar_ << p.m_bExtraFlag2;
    }

    void Tool(const CToolData& t)
    {
        // The place is a record with its own class tag and goes out before the tool's tag; the
        // reader meets them in that order.
        Place(t.m_ToolPlace);
        ar_.WriteClass(&tool_);
        ar_ << t.m_dExtra1 << t.m_dExtra2 << t.m_nExtra1 << t.m_nExtra2 << t.m_nExtra3 << t.m_nFlags << t.m_dLaenge1
            << t.m_dLaenge2 << t.m_dRadius1 << t.m_dRadius2 << t.m_dSchneidenbreite << t.m_dVorschubBohren
            << t.m_dVorschubFraesen << t.m_dDrehzahl << t.m_dHalterLaenge << t.m_dHalterRadius << t.m_nWzTyp
            << t.m_strHalterName << t.m_nExtra4 << t.m_nGewindeart << t.m_dGewindegroesse << t.m_nRichtung
            << t.m_nExtra5 << t.m_nExtra6 << t.m_nExtra7 << t.m_nAufDoppelWinkelkopf << t.m_nExtra8 << t.m_dExtra3
            << t.m_dExtra4 << t.m_dExtra5 << t.m_dExtra6 << t.m_dExtra7 << t.m_dExtra8 << t.m_strZusatz << t.m_dKernloch
            << t.m_dSteigung << t.m_dVorschubFaktor << t.m_nExtra9 << t.m_dExtra9 << t.m_dLaenge3 << t.m_dRadius3
            << t.m_strFormText << t.m_dExtra10 << t.m_dRadius4 << t.m_dWinkel << t.m_dSpitzenlaenge;
        // The steps add up and must stay in ascending order, since each one appends to what the
        // earlier schemas held. There is no step for 5, so it writes the same fields as 4; schema
        // 8 differs from 7 only inside the place records.
        if (schema_ >= 2)
            ar_ << t.m_dStufe1 << t.m_dStufe2 << t.m_dStufe3;
        if (schema_ >= 3)
            ar_ << t.m_nExtra10 << t.m_nExtra11 << t.m_nExtra12 << t.m_dExtra14 << t.m_nExtra13;
        if (schema_ >= 4)
            ar_ << t.m_bHauptfixlage << t.m_strArtikelNr << t.m_dScheibe1 << t.m_dScheibe2 << t.m_nIdentNr
                << t.m_nWz1IdentNr << t.m_dWz1Versatz_X << t.m_dWz1Versatz_Y << t.m_dWz1Versatz_Z << t.m_nWz2IdentNr
                << t.m_dWz2Versatz_X << t.m_dWz2Versatz_Y << t.m_dWz2Versatz_Z;
        if (schema_ >= 6)
            ar_ << t.m_dGewindeDrehzahl << t.m_dGewindeVorschub;
        if (schema_ >= 7) {
            // The pre-drill place comes ahead of its record, as with the tool, and follows the
            // same schema. From schema 7 on a tool therefore writes two places.
            Place(t.m_PreDrillData.m_PreDrillPlace);
            ar_.WriteClass(&preDrill_);
            ar_ << t.m_PreDrillData.m_nPreDrillMode << t.m_PreDrillData.m_dPreDrillWert1
                << t.m_PreDrillData.m_dPreDrillWert2;
        }
        if (schema_ >= 9)
            ar_ << t.m_dExtra15 << t.m_bExtra1;
        if (schema_ >= 10)
            ar_ << t.m_nExtra14 << t.m_nExtra15;
        if (schema_ >= 11)
            ar_ << t.m_bExtra2;
    }

    void Stock(const CToolStock& s)
    {
        ar_.WriteClass(&stock_);
        ar_ << s.m_nMaschine << s.m_nStockNr;
        // This string slot must be filled even without a text, or the doubles after it would be
        // read from the wrong position.
        ar_.WriteString("");
        ar_ << s.m_dStockWert1 << s.m_dStockWert2 << s.m_dStockWert3 << s.m_dStockWert4 << s.m_dStockWert5
            << s.m_dStockWert6 << s.m_dStockWert7 << s.m_dStockWert8 << s.m_dStockWert9;
        ar_.WriteCount(s.m_ToolDataArray.size());
        for (const CToolData& t : s.m_ToolDataArray)
            Tool(t);
        // The keys follow as bare integers without class tags, unlike the tools above.
        ar_.WriteCount(s.m_PlatzKeys.size());
        for (int key : s.m_PlatzKeys)
            ar_ << key;
    }

    void Manager(const std::vector<CToolStock>& stocks)
    {
        ar_.WriteClass(&manager_);
        // The number of stocks is a plain int, not a WriteCount value like the array sizes inside
        // a stock. An empty list writes the tag and 0.
        ar_ << static_cast<int>(stocks.size());
        for (const CToolStock& s : stocks)
            Stock(s);
    }

private:
    CArchive& ar_;
    unsigned schema_;
    CRuntimeClass place_, tool_, preDrill_, stock_, manager_;
};

template <class F>
std::vector<std::uint8_t> WriteBytes(F&& write)
{
    CMemFile file;
    {
        // The archive is closed and destroyed before Detach takes the bytes, so nothing it still
        // buffers is lost.
        CArchive ar(file, CArchive::store);
        write(ar);
        ar.Close();
    }
    return file.Detach();
}

inline std::vector<std::uint8_t> LegacyManagerBytes(unsigned schema, const std::vector<CToolStock>& stocks)
{
    return WriteBytes([&](CArchive& ar) { LegacyToolArchiveWriter(ar, schema).Manager(stocks); });
}

// A record read from bytes with the module's reader.
template <class T>
T ReadRecord(const std::vector<std::uint8_t>& bytes)
{
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    T value;
    value.Serialize(ar);
    // Bytes left over mean that the reader and the schema disagree. EXPECT is used because ASSERT
    // cannot stand in a function that returns a value.
    EXPECT_TRUE(ar.IsAtEnd());
    return value;
}

template <class T>
std::vector<std::uint8_t> WriteRecord(const T& value)
{
    // Serialize serves loading as well as storing, so the constness is cast away; the archive here
    // only stores.
    return WriteBytes([&](CArchive& ar) { const_cast<T&>(value).Serialize(ar); });
}

inline std::string ToString(const std::vector<std::uint8_t>& bytes)
{
    // The range constructor keeps zero bytes, where one taking a C string would stop at the first.
    return std::string(bytes.begin(), bytes.end());
}

inline void WriteFileBytes(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes)
{
    // Missing parent folders are created first, because ofstream does not create them. Binary mode
    // keeps the bytes unchanged, and an existing file is replaced.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A manager installed as the module's manager and host link, with an access
// object for machine key 8 whose configuration directory is dir_.
class ToolHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = krvtest::FreshTempFolder("krv_tools_");
        manager_ = std::make_unique<CGlobalMachineManager>();
        manager_->m_pMainWindow = &window_;
        manager_->m_StringTable = {{33032, "ohne Platz"},
                                   {33034, "Lager"},
                                   {33104, "kein Halter"},
                                   {33858, "rechts"},
                                   {33859, "links"},
                                   {32962, "Bohrer"},
                                   {34754, "Werkzeuglager"},
                                   {35446, "Neuere Werkzeugdatei"},
                                   {33851, "Drehzahl angepasst"},
                                   {33852, "Vorschub angepasst"}};
        auto access = std::make_unique<CGlobalMachineAccess>();
        access->m_strDirKonfiguration = dir_.string();
        // The raw pointer must be taken before the move below, which leaves access empty.
        access_ = access.get();
        krvtest::AddKrvMachine(*manager_, std::move(access));
        manager_->m_MainKonfiguration.m_bBueroVersion = false;  // a machine installation
        // Installed last, once the manager is complete; the returned manager is kept for TearDown.
        previous_ = krvtest::InstallManager(*manager_);
    }

    void TearDown() override
    {
        // The order matters: access_ is used while the manager still exists, the manager is
        // uninstalled before it is destroyed, and the folder goes last.
        access_->m_pMachineData = nullptr;  // tests lend their own
        krvtest::UninstallManager(previous_);
        manager_.reset();
        krvtest::RemoveFolder(dir_);
    }

    // Texts of the message-box requests posted so far.
    std::vector<std::string> MessageBoxTexts() const
    {
        // The texts are collected into a list of their own, so a test can keep it while further
        // messages arrive. Other messages are skipped, and none posted gives an empty list.
        std::vector<std::string> texts;
        for (const auto& m : window_.Messages())
            if (m.msg == 1062)
                texts.push_back(m.Text());
        return texts;
    }

    std::filesystem::path dir_;
    krv::RecordingHostWindow window_;
    std::unique_ptr<CGlobalMachineManager> manager_;
    // Not owned: the owning pointer was given away in SetUp, so this one must not be used after
    // the manager is reset.
    CGlobalMachineAccess* access_ = nullptr;
    CGlobalMachineManager* previous_ = nullptr;
};

}  // namespace tooltest
