#pragma once
// CToolStockManager: owns the tool stocks of one machine, answers the tool and
// place questions that the rest of the module asks of the machine's tools, and
// keeps the stocks in the archive "ToolStockManager_11" of the machine's
// configuration directory.
//
// Stocks are found by their stock number, unique within a manager. Every
// operation that hands a stock out hands out a copy, except GetToolStockById.
//
// The archive: the class tag of the manager's own class (schema 11), the number
// of stocks (int32), then each stock's record. Files of older versions
// ("ToolStockManager_9", ...) are read and written back as version 11.
//
// Loading is all or nothing: a file that cannot be read completely leaves the
// stocks in memory as they were, answers false and writes nothing, so an
// intact older file is never shadowed by a partial version 11. Saving goes to
// a temporary file that replaces the archive only when it is complete.
//
// The manager takes no lock of its own: it is used by the thread that holds
// the machine through its locked proxy, or on a private copy.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machine/ChangeStamp.h"
#include "machine/ToolData.h"
#include "machine/ToolPlace.h"
#include "machine/ToolStock.h"
#include "platform/Object.h"
#include "platform/PathFwd.h"

class CMachineData;

class CToolStockManager : public CObject {
    DECLARE_SERIAL(CToolStockManager)

public:
    static constexpr const char* kFilePrefix = "ToolStockManager_";
    static constexpr int kFileVersion = 11;
    static constexpr unsigned kTextStock = 34754;      // text of every stock
    static constexpr unsigned kTextNewerFile = 35446;  // a newer archive exists
    static constexpr const char* kLoadErrorText = "Error loading ToolStockManager.";

    CToolStockManager();
    CToolStockManager(const CToolStockManager&) = delete;
    CToolStockManager& operator=(const CToolStockManager&) = delete;
    ~CToolStockManager() override;

    void Serialize(CArchive& ar) override;

    // Takes the other's machine key and a copy of each of its stocks.
    virtual void Copy(const CToolStockManager& other);
    // Machine key, WarnNewerFiles, then Load.
    [[nodiscard]] virtual bool Initialize(int machineKey, int stockCount, const CMachineData* machineData);
    // The newest archive of version 11 or below; without one, stockCount
    // default stocks made from the machine data (when given) and saved.
    [[nodiscard]] virtual bool Load(int stockCount, const CMachineData* machineData);
    virtual bool Save();
    // A new default stock of this machine (the base makes none).
    virtual std::unique_ptr<CToolStock> CreateDefaultStock(int magazinePlaces, int storagePlaces);
    virtual int GetMachineKey() const { return m_nMaschine; }
    virtual int GetFirstStockNr() const;
    virtual int GetNextStockNr(int stockNr) const;
    virtual int GetStockCount() const { return static_cast<int>(m_StockList.size()); }
    // Shows message 35446 for each archive of a version above 11 (not on an
    // office installation).
    virtual void WarnNewerFiles();
    virtual bool FindTool(int type, int stockNr, CToolData& tool) const;
    virtual bool GetToolData(const CToolPlace& place, CToolData& tool) const;
    virtual bool GetToolStock(int stockNr, CToolStock& stock) const;
    virtual bool GetToolStockAt(int index, CToolStock& stock) const;
    virtual bool CopyTo(CToolStockManager& other) const;
    virtual std::string GetStockText(int stockNr) const;
    // Appends 1, 12, 2, 3, 4, 5, 6, 7, 8, 9 (10 and 11 are not offered).
    virtual bool GetToolTypeList(std::vector<int>& types) const;
    virtual bool ReplaceTool(const CToolData& newTool, const CToolData& oldTool);
    virtual bool UpdateTool(const CToolData& tool, bool save);
    virtual bool SetToolStock(int stockNr, const CToolStock& stock, bool save);
    virtual bool Copy(const CToolStockManager& other, bool save);
    virtual bool CopyAndSave(const CToolStockManager& other);
    // Clamps speed and milling feed of every disc cutter into the machine
    // data's saw-blade limits and saves changed tools.
    virtual bool CheckDiscCutters();
    virtual bool HasPlace(const CToolPlace& place) const;
    virtual bool GetAllToolData(CToolDataArray& tools) const;
    virtual bool GetStockToolMap(int stockNr, CToolStock::ToolPlaceMap& map, int type) const;
    virtual CToolPlace GetFirstToolPlace(CToolPlace& place, int stockNr) const;
    virtual double GetMaxSawBladeWidth() const;
    virtual bool RemoveTool(const CToolData& tool);
    virtual bool AddTool(int stockNr, const CToolData& tool);
    virtual bool GetToolDataByIdent(int stockNr, int ident, CToolData& tool) const;
    // The stock in the list (not a copy), or null.
    virtual CToolStock* GetToolStockById(int stockNr);

    // CheckDiscCutters with the machine data given.
    bool CheckDiscCutters(CMachineData& machineData);

    // The archive file of version 11; empty when the directory is not known.
    std::filesystem::path GetArchivePath() const;
    // The directory of the archives: the one set here, else the manager's
    // configuration directory of this machine key.
    std::string GetArchiveDirectory() const;
    // Uses this directory instead of the configuration directory (for tools
    // that write an installation's files and for tests); empty: back to it.
    void SetArchiveDirectory(const std::string& directory) { m_strArchiveDirectory = directory; }

    // Reads a whole manager archive from bytes into a new list of stocks;
    // nothing on a malformed or truncated archive (the reason in *error).
    static std::optional<CToolStockList> ReadStocks(const std::vector<std::uint8_t>& bytes,
                                                    std::string* error = nullptr);
    // The archive bytes of this manager.
    std::vector<std::uint8_t> WriteArchiveBytes() const;

    const CToolStockList& GetStockList() const { return m_StockList; }

    // Renewed whenever the stocks may change through the manager (every
    // change, every stock handed out to change); with the stocks' own stamps
    // it tells whether a copy taken earlier still holds the same stocks.
    // Code that writes the public fields itself calls NoteChange.
    std::uint64_t GetChangeStamp() const { return m_Stamp.Value(); }
    void NoteChange() { m_Stamp.Renew(); }
    // The record that the base GetToolData copies (not a copy), or null.
    const CToolData* FindToolData(const CToolPlace& place) const;

    int m_nMaschine = 0;
    CToolStockList m_StockList;

protected:
    const CToolStock* FindStock(int stockNr) const;
    CToolStock* FindStock(int stockNr);

private:
    std::string m_strArchiveDirectory;
    krv::ChangeStamp m_Stamp;
};
