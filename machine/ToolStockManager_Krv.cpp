#include "machine/ToolStockManager_Krv.h"
#include "frame/MachineIdentifier.h"

#include <algorithm>

#include "machine/ToolStockIndex.h"

IMPLEMENT_SERIAL(CToolStockManager_Krv, CToolStockManager, VERSIONABLE_SCHEMA | 11)

CToolStockManager_Krv::CToolStockManager_Krv()
{
    m_nMaschine = CMachineIdentifier::kTypeKrv;
}

CToolStockManager_Krv::~CToolStockManager_Krv() = default;

std::unique_ptr<CToolStock> CToolStockManager_Krv::CreateDefaultStock(int magazinePlaces, int storagePlaces)
{
    auto stock = std::make_unique<CToolStock>();
    stock->Init(m_nMaschine, 0, magazinePlaces, storagePlaces);
    stock->m_dStockWert1 = 24000.0;
    stock->m_dStockWert2 = 300.0;
    stock->m_dStockWert3 = 600.0;
    stock->m_dStockWert4 = 155.9;
    stock->m_dStockWert5 = 100.9;
    stock->m_dStockWert6 = 60.9;
    stock->m_dStockWert7 = 204.9;
    stock->m_dStockWert8 = 105.0;
    stock->m_dStockWert9 = 10.1;
    stock->AddPlaceKey(kMarkedPlace);
    return stock;
}

bool CToolStockManager_Krv::ImportToolStock(int recordCount, int storageCount, const OldRecordConverter& convert)
{
    NoteChange();
    m_StockList.clear();
    const int magazines = std::max(recordCount - storageCount - 1, 0);
    const int storage = std::max(storageCount, 0);
    std::unique_ptr<CToolStock> stock = CreateDefaultStock(magazines, storage);
    if (!stock)
        return true;
    // The records go straight into the new stock, which joins the list when
    // they are in. One look-up by place and one by ident per record, both
    // indexed, so the import grows linearly with the number of records.
    CToolDataArray& tools = stock->m_ToolDataArray;
    ToolStockIndex index(tools);
    bool ok = true;
    for (int i = 1; i < recordCount && ok; ++i) {
        const std::ptrdiff_t place = index.ByPlaceNr(i);
        if (place == ToolStockIndex::kNone)
            continue;
        CToolData tool = tools[static_cast<std::size_t>(place)];
        if (!convert || !convert(i, tool))
            continue;
        if (tool.m_nWzTyp != CToolData::kScheibenfraeser)
            tool.m_bHauptfixlage = true;
        // Overwrites the first tool with the same ident.
        const std::ptrdiff_t target = index.ByIdent(tool.m_nIdentNr);
        if (target == ToolStockIndex::kNone)
            ok = false;
        else
            index.Replace(tools, static_cast<std::size_t>(target), std::move(tool));
    }
    // A record that names no tool of the stock leaves the default stock.
    if (!ok)
        stock = CreateDefaultStock(magazines, storage);
    m_StockList.push_back(std::move(stock));
    return ok;
}
