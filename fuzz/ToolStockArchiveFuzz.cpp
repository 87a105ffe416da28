// Feeds bytes to the tool stock archive reader (the file "ToolStockManager_11"
// and its older versions) through a memory file. A malformed archive must be
// rejected cleanly; one that reads must write and read back the same stocks.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "machine/ToolStockManager_Krv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Name the manager's class so that archives tagged with it can be read.
    (void)RUNTIME_CLASS(CToolStockManager_Krv);
    auto stocks = CToolStockManager::ReadStocks(std::vector<std::uint8_t>(data, data + size));
    if (!stocks)
        return 0;
    CToolStockManager_Krv manager;
    manager.m_StockList = std::move(*stocks);
    const std::vector<std::uint8_t> written = manager.WriteArchiveBytes();
    auto again = CToolStockManager::ReadStocks(written);
    if (!again)
        std::abort();
    CToolStockManager_Krv reread;
    reread.m_StockList = std::move(*again);
    if (reread.WriteArchiveBytes() != written)
        std::abort();
    return 0;
}
