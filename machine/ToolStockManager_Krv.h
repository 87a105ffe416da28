#pragma once
// CToolStockManager_Krv: the tool stock manager of this machine (machine key
// 8). It adds the machine's default stock and the import of the tool records of
// an older installation.

#include <functional>
#include <memory>

#include "machine/ToolStockManager.h"

class CToolStockManager_Krv : public CToolStockManager {
    DECLARE_SERIAL(CToolStockManager_Krv)

public:
    static constexpr int kMarkedPlace = 9;

    CToolStockManager_Krv();
    ~CToolStockManager_Krv() override;

    // Stock 0 with the magazine and storage places, the machine's nine stock
    // values (24000.0, 300.0, 600.0, 155.9, 100.9, 60.9, 204.9, 105.0, 10.1)
    // and place 9 marked.
    std::unique_ptr<CToolStock> CreateDefaultStock(int magazinePlaces, int storagePlaces) override;

    // Converts the old record at index i (1 .. recordCount-1) into the tool
    // record given (which holds the default stock's tool of place i); false
    // when it cannot.
    using OldRecordConverter = std::function<bool(int index, CToolData& tool)>;
    // Replaces all stocks by a default stock of recordCount - storageCount - 1
    // magazine places and storageCount storage places (old record arrays keep a
    // record without meaning at index 0), then takes the old record of each
    // place into it. The caller saves.
    [[nodiscard]] bool ImportToolStock(int recordCount, int storageCount, const OldRecordConverter& convert);
};
