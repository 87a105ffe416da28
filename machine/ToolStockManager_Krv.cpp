#include "machine/ToolStockManager_Krv.h"
#include "frame/MachineIdentifier.h"

#include <algorithm>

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
    m_StockList.clear();
    if (auto stock = CreateDefaultStock(std::max(recordCount - storageCount - 1, 0), std::max(storageCount, 0)))
        m_StockList.push_back(std::move(stock));

    CToolStock copy;
    if (!GetToolStock(0, copy))
        return true;
    for (int i = 1; i < recordCount; ++i) {
        CToolData tool;
        if (!copy.GetToolDataByPlaceNr(i, tool))
            continue;
        if (!convert || !convert(i, tool))
            continue;
        if (tool.m_nWzTyp != CToolData::kScheibenfraeser)
            tool.m_bHauptfixlage = true;
        if (!copy.UpdateTool(tool))
            return false;
    }
    return SetToolStock(0, copy, false);
}
