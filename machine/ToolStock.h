#pragma once
// CToolStock: one numbered tool stock of a machine - its tool records, each
// carrying its place, nine stock values and a list of marked place numbers.
//
// Numbered places (magazine places, kind 1, and storage places, kind 2) always
// exist and may be empty; tools without a place of their own (kind 3) and tools
// mounted on a carrier such as the double angle head (kind 4) exist only while
// they hold a tool. Every tool has an ident, unique in the stock, in 1..32766;
// a place's sub-number refers to a tool by that ident.
//
// Archive record (schema 11): class tag; machine key and stock number (int32);
// one string, written empty and skipped on reading; the nine stock values; the
// tool array (count, then each tool record); the marked places (count, then
// each as int32). Stocks of schemas below 4 and 5 are migrated on reading.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "machine/ChangeStamp.h"
#include "machine/ToolData.h"
#include "machine/ToolPlace.h"
#include "platform/Object.h"

class CToolStock : public CObject {
    DECLARE_SERIAL(CToolStock)

public:
    static constexpr int kMaxIdentNr = 32766;
    using ToolPlaceMap = std::map<CToolPlace, bool>;

    CToolStock() = default;
    CToolStock(const CToolStock&) = default;
    CToolStock& operator=(const CToolStock&) = default;
    ~CToolStock() override = default;

    // Machine key and stock number; the tool array becomes magazineCount
    // magazine places (numbers 1..) and storageCount storage places after them,
    // each empty, not locked, with ident = place number.
    void Init(int machineKey, int stockNr, int magazineCount, int storageCount);
    // Marks the place number when a tool with it exists.
    bool AddPlaceKey(int placeNr);
    bool HasPlaceNumber(int placeNr) const;
    // Machine key and stock number are this stock's and the number exists.
    bool HasPlace(const CToolPlace& place) const;
    int GetStockNr() const { return m_nStockNr; }
    int GetMachineKey() const { return m_nMaschine; }
    int GetToolCount() const { return static_cast<int>(m_ToolDataArray.size()); }

    // By sub-number when it is not 0, else by place number.
    bool GetToolData(const CToolPlace& place, CToolData& tool) const;
    // The record GetToolData copies (not a copy), or null.
    const CToolData* FindToolData(const CToolPlace& place) const;
    bool GetToolDataByIdent(int ident, CToolData& tool) const;
    bool GetToolDataByPlaceNr(int placeNr, CToolData& tool) const;
    // The carrier (a defined tool) that holds the mounted tool of that ident.
    bool GetToolDataByNumber(int ident, CToolData& tool) const;
    // First tool with a valid, not empty, not locked place of that type (0: any).
    bool FindToolOfType(int type, CToolData& tool) const;
    // The first defined tool with a valid place (for a double angle head: the
    // place of its second mounted tool); (-1, this stock, this machine) when none.
    CToolPlace GetFirstToolPlace(CToolPlace& place) const;
    // Inserts the usable places (of that type unless 0); a double angle head
    // gives the kind-4 places of its two mounted tools instead. Always true.
    bool CollectToolPlaces(ToolPlaceMap& map, int type) const;
    // Largest of start and the cutting widths of saw blades (disc cutters with
    // a valid place and radius 1 above 100).
    double GetMaxSawBladeWidth(double start) const;
    // The smallest ident in 1..32766 that no tool uses.
    bool GetFreeIdentNr(int& ident) const;

    // Adds a tool mounted on a carrier (kind 4, new ident = sub-number); a tool
    // whose place is empty is not added (true).
    bool AddMountedTool(const CToolData& tool, int& ident);
    // Adds a tool without a place (kind 3, new ident); an empty tool is not
    // added (true).
    bool AddToolWithoutPlace(const CToolData& tool);
    // Overwrites the first tool with the same ident.
    bool UpdateTool(const CToolData& tool);
    // Replaces the tool of that ident by `tool`, keeping the old place (with the
    // empty flag of `tool`) and the ident.
    bool ReplaceTool(int ident, const CToolData& tool);
    // Empties a numbered place or removes any other tool; a double angle head
    // takes its mounted tools with it.
    bool RemoveToolByIdent(int ident);
    // Removes a double angle head's mounted tools from this stock, then gives
    // the tool the defaults of the type. Always true.
    virtual bool ResetTool(int type, CToolData& tool);
    // The same operation under the name some callers use.
    bool PrepareNewTool(int type, CToolData& tool) { return ResetTool(type, tool); }

    void SetAllToolData(const CToolDataArray& tools)
    {
        m_Stamp.Renew();
        m_ToolDataArray = tools;
    }
    void GetAllToolData(CToolDataArray& tools) const { tools = m_ToolDataArray; }
    const CToolDataArray& GetToolDataArray() const { return m_ToolDataArray; }
    // Takes the other stock's tool list (nothing when it is this stock).
    void CopyToolList(const CToolStock& other);

    void Serialize(CArchive& ar) override;

    // Renewed by every change through the stock's own operations and by
    // every copy (see ChangeStamp); code that writes the public fields
    // itself calls NoteChange.
    std::uint64_t GetChangeStamp() const { return m_Stamp.Value(); }
    void NoteChange() { m_Stamp.Renew(); }

    // Upgrades of stocks read from old files (run by Serialize).
    void MigrateSchema3();
    void MigrateSchema4();

    // Stock values; this machine's default stock: maximum speed 24000,
    // minimum tapping speeds in aluminium 300 and steel 600, maximum tool
    // length 155.9, cutting length 100.9, diameter 60.9, disc diameter 204.9,
    // holder width for taps 105, corner limit 10.1.
    double m_dStockWert1 = 0.0;
    double m_dStockWert2 = 0.0;
    double m_dStockWert3 = 0.0;
    double m_dStockWert4 = 0.0;
    double m_dStockWert5 = 0.0;
    double m_dStockWert6 = 0.0;
    double m_dStockWert7 = 0.0;
    double m_dStockWert8 = 0.0;
    double m_dStockWert9 = 0.0;
    std::vector<int> m_PlatzKeys;  // marked place numbers
    int m_nMaschine = 0;           // machine key of the owning machine
    int m_nStockNr = -1;
    CToolDataArray m_ToolDataArray;

private:
    krv::ChangeStamp m_Stamp;

    CToolData* FindByIdent(int ident);
    const CToolData* FindByIdent(int ident) const;
    // Makes the tool's place one of this stock without a number: kind, -1,
    // this stock and machine, not locked.
    void PlaceWithoutNumber(CToolData& tool, int kind) const;
    // Adds a copy of the tool under a free ident number, placed without a
    // number as kind; added is the copy, null for an empty place (which adds
    // nothing). False when no ident number is free.
    bool AddUnnumberedCopy(const CToolData& tool, int kind, CToolData*& added);
};

// An owning list of stocks, in list order.
using CToolStockList = std::vector<std::unique_ptr<CToolStock>>;
