/*
 * Answers the tool dialogs' questions by passing them to the machine manager, mostly through the
 * proxy of the active machine type. Manager and proxy are looked up at the moment of the question,
 * and when either is absent the answer is a fallback: an empty text or list, false, null or a
 * fixed number. One replaceable service object sits behind GetToolDialogServices, and
 * SetToolDialogServices exchanges it.
 */
#include "ui/ToolDialogServices.h"

#include "collision/ContourSpindel.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "machine/MachineData_Krv.h"
#include "machine/SaveMachine.h"
#include "machine/ToolData_3D.h"
#include "machine/ToolStockManager.h"

namespace krv::ui {

namespace {

int ActiveType()
{
    return g_pGlobalMachineManager ? g_pGlobalMachineManager->GetTypCurrentActivMachine() : 0;
}

CSaveMachine* ActiveProxy()
{
    return g_pGlobalMachineManager ? g_pGlobalMachineManager->GetSaveMachinePointer(ActiveType()) : nullptr;
}

// Returns the owning pointer itself by reference, so that SetToolDialogServices can replace its
// content. The default services are created on the first call.
std::unique_ptr<ToolDialogServices>& Installed()
{
    static std::unique_ptr<ToolDialogServices> services = std::make_unique<ToolDialogServices>();
    return services;
}

}  // namespace

std::string ToolDialogServices::ToolDirectory()
{
    return g_pGlobalMachineManager ? g_pGlobalMachineManager->GetDirectoryTools(ActiveType()) : std::string();
}

std::string ToolDialogServices::ConfigurationDirectory()
{
    return g_pGlobalMachineManager ? g_pGlobalMachineManager->GetDirectoryKonfiguration(ActiveType()) : std::string();
}

bool ToolDialogServices::Detailed3dToolView()
{
    // IsZT260 is virtual, so services that override it change this answer too.
    if (g_pGlobalMachineManager == nullptr || IsZT260())
        return false;
    const CMachineData_Krv* data = g_pGlobalMachineManager->GetMachineData(ActiveType());
    return data != nullptr && data->m_bDetailierte_3D_Werkzeugansicht;
}

bool ToolDialogServices::IsZT260()
{
    return g_pGlobalMachineManager != nullptr && g_pGlobalMachineManager->GetRealMachineID().IsZT260();
}

double ToolDialogServices::SawSpeed()
{
    CGlobalMachineAccess* access =
        g_pGlobalMachineManager ? g_pGlobalMachineManager->GetMachineAccess(ActiveType()) : nullptr;
    return access ? access->GetDefaultMaxBladeSpeed() : 8000.0;
}

double ToolDialogServices::DisplayLength()
{
    return g_pGlobalMachineManager ? g_pGlobalMachineManager->GetAnzeigeLaenge() : 10000.0;
}

std::vector<int> ToolDialogServices::ToolTypes(int)
{
    std::vector<int> types;
    if (CSaveMachine* proxy = ActiveProxy())
        proxy->GetToolTypeList(types);
    return types;
}

bool ToolDialogServices::GetToolData(const CToolPlace& place, CToolData& tool)
{
    CSaveMachine* proxy = ActiveProxy();
    return proxy != nullptr && proxy->GetToolData(place, tool);
}

std::vector<CToolData> ToolDialogServices::AllTools(int& stockCount)
{
    std::vector<CToolData> tools;
    // Set before the early returns, so the caller has a defined count when there is no proxy or
    // the stocks cannot be read.
    stockCount = 0;
    CSaveMachine* proxy = ActiveProxy();
    if (proxy == nullptr)
        return tools;
    CToolStockManager stocks;
    if (!proxy->GetAllToolStocks(stocks))
        return tools;
    stockCount = stocks.GetStockCount();
    stocks.GetAllToolData(tools);
    return tools;
}

std::string ToolDialogServices::StockText(int stockNr)
{
    CSaveMachine* proxy = ActiveProxy();
    return proxy ? proxy->GetStockText(stockNr) : std::string();
}

bool ToolDialogServices::GetToolStock(int stockNr, CToolStock& stock)
{
    CSaveMachine* proxy = ActiveProxy();
    return proxy != nullptr && proxy->GetToolStock(stockNr, stock);
}

ToolDialogServices& GetToolDialogServices()
{
    return *Installed();
}

std::unique_ptr<ToolDialogServices> SetToolDialogServices(std::unique_ptr<ToolDialogServices> services)
{
    // The old object is moved out before the new one goes in, so it survives the exchange and now
    // belongs to the caller. References taken earlier from GetToolDialogServices still point to it
    // and end when the caller drops it.
    std::unique_ptr<ToolDialogServices> previous = std::move(Installed());
    Installed() = services ? std::move(services) : std::make_unique<ToolDialogServices>();
    return previous;
}

bool ToolDialogServices::GetSpindleContour(const CToolPlace& place, int unitIndex,
                                           std::unique_ptr<CContourSpindel>& contour)
{
    if (g_pGlobalMachineManager == nullptr)
        return false;
    // The machine named in the place comes first, and the active machine's proxy steps in only
    // when that one has no proxy.
    CSaveMachine* proxy = g_pGlobalMachineManager->GetSaveMachinePointer(place.m_nMaschine);
    if (proxy == nullptr)
        proxy = ActiveProxy();
    if (proxy == nullptr)
        return false;
    // The machine hands out its unit contour; the dialog draws a spindle contour.
    std::unique_ptr<CUnitContour> unitContour(std::move(contour));
    // The caller's contour was moved into unitContour, so contour is empty from here on and its
    // former content does not come back on failure.
    const bool copied = proxy->GetSpindleContour(unitContour, unitIndex);
    // Only a contour that SpindleContour recognises is cast down and handed over; release gives up
    // ownership before reset takes it, so there is one owner. Any other kind is destroyed with
    // unitContour, and the answer is false.
    if (krv::SpindleContour(unitContour.get()) != nullptr)
        contour.reset(static_cast<CContourSpindel*>(unitContour.release()));
    return copied && contour != nullptr;
}

const CStoerkonturVariableArray* ToolDialogServices::MachineVariables()
{
    CStoerkonturVariableArray* variables = nullptr;
    if (g_pGlobalMachineManager == nullptr || !g_pGlobalMachineManager->GetMachineVariables(variables, ActiveType()))
        return nullptr;
    return variables;
}

std::unique_ptr<CToolData_3D> ToolDialogServices::ToolShapes(const CToolPlace& place)
{
    std::unique_ptr<CToolData_3D> shapes = CToolData_3D::FromToolPlace(place);
    // Turns a null result into empty shapes, so callers need no null test.
    return shapes ? std::move(shapes) : std::make_unique<CToolData_3D>();
}

}  // namespace krv::ui
