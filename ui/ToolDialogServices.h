#pragma once
// What the tool dialogs ask of the running module: the directories of the
// active machine, its machine data switches, its tool stocks and tool types.
//
// The default answers go through the machine manager and the machine proxy of
// the active machine type (tool data and stocks are read from the proxy's
// copy, so no dialog waits for the machine lock). Tests install their own.

#include <memory>
#include <string>
#include <vector>

#include "machine/ToolData.h"
#include "machine/ToolStock.h"

class CContourSpindel;
class CStoerkonturVariableArray;
class CToolData_3D;
class CToolStockManager;

namespace krv::ui {

class ToolDialogServices {
public:
    virtual ~ToolDialogServices() = default;

    // Tool directory (drawings "Spindel.dxf" and "A*.dxf") of the active machine.
    virtual std::string ToolDirectory();
    // Configuration directory (thread presets) of the active machine.
    virtual std::string ConfigurationDirectory();
    // The tool pages show the 3-D preview (machine data switch, not on a ZT260).
    virtual bool Detailed3dToolView();
    // The real machine is of the ZT260 kind.
    virtual bool IsZT260();
    // Speed limit of the disc cutter page.
    virtual double SawSpeed();
    // Scale of the 2-D tool drawing.
    virtual double DisplayLength();
    // Tool types the stock offers, in the machine's order.
    virtual std::vector<int> ToolTypes(int stockNr);
    // The tool at the place; false when there is none.
    virtual bool GetToolData(const CToolPlace& place, CToolData& tool);
    // Every tool of every stock, and the number of stocks.
    virtual std::vector<CToolData> AllTools(int& stockCount);
    // Text of a stock (the pre-drilling list's stock column).
    virtual std::string StockText(int stockNr);
    // Copy of the stock with that number; false when not found.
    virtual bool GetToolStock(int stockNr, CToolStock& stock);
    // Copy of the spindle contour of a machining unit of the tool's machine;
    // false when the machine or the unit has none.
    virtual bool GetSpindleContour(const CToolPlace& place, int unitIndex, std::unique_ptr<CContourSpindel>& contour);
    // The machine variables of the active machine; null without them.
    virtual const CStoerkonturVariableArray* MachineVariables();
    // The 3-D shapes of the tool at the place (empty shapes when none are known).
    virtual std::unique_ptr<CToolData_3D> ToolShapes(const CToolPlace& place);
};

// The services in use (never null).
ToolDialogServices& GetToolDialogServices();
// Installs other services (null restores the default); answers the previous.
std::unique_ptr<ToolDialogServices> SetToolDialogServices(std::unique_ptr<ToolDialogServices> services);

}  // namespace krv::ui
