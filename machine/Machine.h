#pragma once
// CMachine: the generic machine model. It owns the machining units, the
// clamping units, the magazine places (two lists) and stops, the two magazine
// managements, the tool stock manager and a reference vector, and declares the
// virtual interface through which planning, NC generation, collision checking,
// the PLC link and the views ask machine-specific questions.
//
// The base implements what works on its own lists; most machine-specific
// operations answer false (or a neutral value) here and are overridden by this
// model's machine class. The machine takes no lock: other threads reach it
// through its locked proxy (CSaveMachine) or work on a copy.
//
// The operations on machine entries (AdjustEntryB24, AdjustEntryVectors,
// IsDirectionAllowed, CheckBasisEintragMachine, TakeEntrySpeed) go through
// the installed krv::MachineEntryServices; without them they answer false.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/MyTypedPtrArray.h"
#include "foundation/Vektor.h"
#include "frame/FehlerDaten.h"
#include "machine/Anschlag.h"
#include "machine/Bearbeitungseinheit.h"
#include "machine/MagazinVerwaltung.h"
#include "machine/Magazinplatz.h"
#include "machine/Spanneinheit.h"
#include "machine/ToolStock.h"
#include "machine/ToolStockManager.h"
#include "platform/Object.h"

class CBasisEintrag;
class CStab;
class CProfilDaten;
class CStoerkonturVariableArray;
class CWorkInfo;
class CZeitstempelStab;
class CClampData;
class CToolData;
class CContourClamp;
class CContourClampCache;
class CUnitContour;
class CStoerkontur;

class CMachine : public CObject {
    DECLARE_DYNCREATE(CMachine)

public:
    // Error number and host text of a place whose report counter ran over.
    static constexpr unsigned kTextReportCounter = 33028;
    // Host texts of the clamp-range lines of CheckClampPositions.
    static constexpr unsigned kTextClampOutOfRange = 33715;
    static constexpr unsigned kTextClampRange = 33413;
    // Place states.
    static constexpr int kStatusFinishedPart = 4;
    static constexpr int kStatusReported = 5;

    using ToolPlaceMap = CToolStock::ToolPlaceMap;

    CMachine();
    CMachine(const CMachine&) = delete;
    CMachine& operator=(const CMachine&) = delete;
    ~CMachine() override;

    // Deletes the managements, the tool stock manager, every unit, clamping
    // unit, place (both lists) and stop.
    void Clear();

    // ---- Virtual operations, in slot order ----
    virtual void Copy(const CMachine& source);
    virtual void CopyAsWorkingCopy(const CMachine& source);
    virtual bool UpdateInterferenceVariables() { return false; }
    virtual bool GetMagazinePlaceIdent(int placeIndex, CMagazinePlaceIdent& ident)
    {
        (void)placeIndex;
        (void)ident;
        return false;
    }
    virtual bool GetEntryOption(int& value, CBasisEintrag* entry)
    {
        (void)value;
        (void)entry;
        return false;
    }
    virtual bool GetUnitAxisMask(int& mask, int argument, int unitIndex)
    {
        (void)mask;
        (void)argument;
        (void)unitIndex;
        return false;
    }
    virtual bool GetSafeValueFirst(double& value, CBasisEintrag* entry, int a, int b, int c);
    virtual bool GetSafeValueThird(double& value, CBasisEintrag* entry, int a, int b, int c);
    virtual bool GetSafeValueFourth(double& value, CBasisEintrag* entry, int a, int b, int c);
    virtual bool GetSafeValueSecond(double& value, CBasisEintrag* entry, int a, int b, int c);
    virtual bool GetToolPlaceCode(const CToolPlace& place, int& value)
    {
        (void)place;
        (void)value;
        return false;
    }
    virtual bool GetToolPlaceOption(const CToolPlace& place, int& value)
    {
        (void)place;
        (void)value;
        return false;
    }
    virtual bool HookA(int a, int b)
    {
        (void)a;
        (void)b;
        return false;
    }
    virtual bool CheckCollisionBoxes(const std::array<std::intptr_t, 13>& args)
    {
        (void)args;
        return false;
    }
    virtual bool GetMachineSwitch(int argument)
    {
        (void)argument;
        return true;
    }
    virtual bool GetToolDimensions(const CToolData& tool, double& length, double& usableRadius);
    virtual bool AdjustBasisEintrag(CBasisEintrag* entry)
    {
        (void)entry;
        return true;
    }
    virtual bool AdjustEntryB24(CBasisEintrag* entry);
    virtual bool AdjustEntryVectors(CBasisEintrag* entry);
    virtual bool IsDirectionAllowed(const CVektor& a, const CVektor& b, CBasisEintrag* entry);
    virtual bool BuildMagazinePlaces(int argument)
    {
        (void)argument;
        return true;
    }
    virtual bool GetMagazinePlacePosition(CVektor& out, const CMagazinePlaceIdent& ident);
    virtual bool CheckMagazinePlace(CVektor& v, CProfilDaten* profile, int a, int b,
                                    CStoerkonturVariableArray* variables, std::string& text);
    virtual bool HookB(int a, int b)
    {
        (void)a;
        (void)b;
        return false;
    }
    virtual bool ResetEntryUnit(CBasisEintrag* entry, int argument)
    {
        (void)entry;
        (void)argument;
        return false;
    }
    virtual bool ResetEntryUnitAlt(CBasisEintrag* entry, int argument)
    {
        (void)entry;
        (void)argument;
        return false;
    }
    virtual bool ComputePlacePosition(int a, int b, int c)
    {
        (void)a;
        (void)b;
        (void)c;
        return false;
    }
    virtual bool HookC(int a, int b, int c)
    {
        (void)a;
        (void)b;
        (void)c;
        return false;
    }
    virtual bool HookD(int a, int b)
    {
        (void)a;
        (void)b;
        return false;
    }
    virtual bool CheckMachiningRange(CBasisEintrag* entry)
    {
        (void)entry;
        return false;
    }
    virtual bool IsAnyMagazinePlaceOccupied() { return false; }
    virtual bool IsProfileOnPlace(const std::string& name)
    {
        (void)name;
        return false;
    }
    virtual bool IsPartOnPlace(const std::string& name)
    {
        (void)name;
        return false;
    }
    virtual bool CountPlacesWith(int& count, const std::string& name, int mode)
    {
        (void)count;
        (void)name;
        (void)mode;
        return false;
    }
    virtual bool IsBarOnPlace(const std::string& name)
    {
        (void)name;
        return false;
    }
    virtual bool GetMagazineMode(int& value, int a, int b)
    {
        (void)value;
        (void)a;
        (void)b;
        return false;
    }
    virtual bool GetMagazinplatzList(CMagazinplatzList& list, int kind)
    {
        (void)list;
        (void)kind;
        return false;
    }
    virtual bool CheckClampPositionsText(std::string& text)
    {
        (void)text;
        return false;
    }
    virtual bool GetMagazinplatzCode(const CMagazinePlaceIdent& ident, int& code)
    {
        (void)ident;
        (void)code;
        return false;
    }
    virtual bool GetXRange(double& minimum, double& maximum)
    {
        (void)minimum;
        (void)maximum;
        return false;
    }
    virtual bool CheckSideVector(int& value, int side, const CVektor& v, CBasisEintrag* entry)
    {
        (void)value;
        (void)side;
        (void)v;
        (void)entry;
        return false;
    }
    virtual bool ResetSideVector(CBasisEintrag* entry, int a, int b, int c)
    {
        (void)entry;
        (void)a;
        (void)b;
        (void)c;
        return false;
    }
    virtual bool IsValidSide(int side)
    {
        (void)side;
        return false;
    }
    virtual bool GetClampContour(std::unique_ptr<CContourClamp>& contour, int clampIndex, const CVektor& v,
                                 CObject* object);
    virtual bool PlaceProfileInMagazine(CMagazinplatzList& places, CStab* bar, CProfilDaten* profile)
    {
        (void)places;
        (void)bar;
        (void)profile;
        return false;
    }
    virtual bool GetStoerbereichMode(int& value, int argument)
    {
        (void)value;
        (void)argument;
        return false;
    }
    virtual bool SetPlaceOccupation(int a, int b, int c, int d, int e)
    {
        (void)a;
        (void)b;
        (void)c;
        (void)d;
        (void)e;
        return false;
    }
    virtual bool SetMagazinePlaces(CMagazinplatzList& places)
    {
        (void)places;
        return false;
    }
    virtual bool ClearMagazinePlace(const CMagazinePlaceIdent& ident)
    {
        (void)ident;
        return false;
    }
    // Clears the busy flag.
    virtual bool ClearAllMagazinePlaces();
    virtual bool ReportBarFinished(const std::string& name)
    {
        (void)name;
        return false;
    }
    virtual bool ReportPartFinished(const std::string& name)
    {
        (void)name;
        return false;
    }
    virtual bool HookE(int argument)
    {
        (void)argument;
        return false;
    }
    virtual bool HookF(int argument)
    {
        (void)argument;
        return false;
    }
    virtual CMagazinplatz* GetSecondMagazinplatz(int index)
    {
        (void)index;
        return nullptr;
    }
    virtual CObject* GetMachineObject(int argument)
    {
        (void)argument;
        return nullptr;
    }
    virtual bool CopySecondMagazinplatz(int index, CMagazinplatzPointer& place)
    {
        (void)index;
        (void)place;
        return false;
    }
    virtual bool HookG() { return true; }
    // The machine data's global clamping offset when the place (-1: the first
    // place of the first list whose stop type lies outside 3..6) exists; else 0.
    virtual double GetAufspannversatz(int placeIndex);
    virtual bool GetUnitValue(double& out, int a, double value, int b);
    virtual bool GetMaxValue(double& out, int argument);
    // out = place of the first management (kind 1), the first place list (2)
    // or the second management (3); the machine key is not compared.
    virtual bool GetObjectByKind(CMagazinplatz*& out, const CMagazinePlaceIdent& ident);
    virtual bool CollectOccupiedPlaces(std::vector<CMagazinplatz*>& list);
    virtual bool CollectPartsForKey(int key, std::vector<CProfilDaten*>& list);
    // Combines the parts of one stop on the first place list.
    virtual bool PlaceListOperation(CMagazinplatz* source, CMagazinplatz* target, bool flag);
    virtual int FindPlaceByStatus(int status);
    // Answers the number of places of the first list (not the number changed).
    virtual int ChangePlaceStatus(int oldStatus, int newStatus);
    // The first occupied place reported to the PLC, -1 when none. Each
    // occupied place up to it that was counted more than 4 times adds the
    // record 1006 to notices (kept as m_FehlerInfo too) for the caller to report.
    virtual int FindReportedPlace(std::vector<CFehlerDaten>& notices);
    // True when any clamping unit stands outside its shift range (widened by
    // the tolerance); text gets one report per such unit.
    virtual bool CheckClampPositions(std::string& text, const std::vector<CClampData>& clampData, double tolerance);
    virtual bool GetMachineOption() { return true; }
    virtual double GetMachineDouble(int argument)
    {
        (void)argument;
        return 0.0;
    }
    virtual bool ProcessFinishedParts();
    virtual bool PartFinished(const CWorkInfo& record);
    virtual bool BarFinished(const CWorkInfo& record);
    virtual bool CheckBasisEintragMachine(int placeIndex, CBasisEintrag* entry);
    virtual bool HookH(int a, int b)
    {
        (void)a;
        (void)b;
        return false;
    }
    virtual bool GetClampData(CClampData& out, int index);
    virtual bool GetClampList(std::vector<CSpanneinheit*>& list);
    virtual bool GetMagazineValue(double& value);
    virtual bool GetFirstMagazine(CMagazinVerwaltung& out);
    virtual bool GetSecondMagazine(CMagazinVerwaltung& out);
    virtual bool GetMagazineFlag();
    virtual bool SetMagazineFlag(bool value);
    virtual bool HookI() { return false; }
    virtual int GetSpindleType(int unitIndex);
    virtual bool GetToolSchwenkwinkel(const CToolData& tool, double& a, double& b, double& c);
    virtual bool GetSpindleContour(std::unique_ptr<CUnitContour>& contour, int unitIndex);
    // The unit's contour in the one copy its holders share (see
    // CBearbeitungseinheit::GetSharedSpindleContour); false without one.
    bool GetSharedSpindleContour(std::shared_ptr<CUnitContour>& contour, int unitIndex);
    virtual bool GetClampContourObject(std::unique_ptr<CContourClamp>& contour, int clampIndex);
    virtual int FindPlaceByLink(int index);
    virtual bool AnyPlaceReachesClamp(int clampIndex, int placeIndex);
    virtual bool PlaceReachesClamp(int clampIndex, const CMagazinplatz& place);
    virtual bool CollectInterferenceContours(std::vector<const CStoerkontur*>& list);
    virtual bool GetMachineText(int argument, std::string& text);
    virtual CBearbeitungseinheit* GetUnitByChannel(int channel);
    virtual CBearbeitungseinheit* GetUnitByIndex(int index);
    // Tool stock forwards (false, -1 or empty without a tool stock manager).
    virtual bool FindToolInStock(int type, int stockNr, CToolData& tool);
    virtual bool GetToolData(const CToolPlace& place, CToolData& tool);
    virtual bool GetToolDataByNumber(int stockNr, int ident, CToolData& tool);
    virtual bool GetToolStock(int stockNr, CToolStock& stock);
    virtual bool GetAllToolStocks(CToolStockManager& target);
    // Adds or updates the tool in its stock and saves the stocks.
    virtual bool AddTool(const CToolData& tool);
    virtual bool SetToolStock(int stockNr, const CToolStock& stock);
    // Takes over all stocks of the given manager and saves them.
    virtual bool SetToolStocks(const CToolStockManager& stocks);
    virtual std::string GetToolStockText(int stockNr);
    virtual bool GetToolTypeList(std::vector<int>& types);
    virtual bool GetStockToolMap(int stockNr, ToolPlaceMap& map, int type);
    virtual bool HookJ() { return true; }
    virtual void SetMachineFlag(bool busy) { m_bBelegt = busy; }
    virtual bool GetMachineFlag() const { return m_bBelegt; }
    virtual void GetClampPositions(std::vector<double>& positions);
    virtual bool SetClampPositions(const std::vector<double>& positions);
    virtual bool IsKeyOnOccupiedPlace(int key);
    virtual int CheckNullpunktverschiebung(int argument, double x, double start, double length);
    virtual int CheckClampNeighbours(int index, double x);
    virtual bool GetBearbeitungslaenge(double& out);
    virtual CVektor GetReferenceVector() const { return m_Referenzvektor; }
    virtual void SetReferenceVector(const CVektor& v) { m_Referenzvektor = v; }
    virtual bool HookK() { return false; }
    virtual bool TakeEntrySpeed(CBasisEintrag* entry);
    // ---- end of the virtual operations ----

    // The tool update under the tool stock manager's name.
    bool UpdateTool(const CToolData& tool, bool save);

    // Operations under the names some callers use.
    CBearbeitungseinheit* GetBearbeitungseinheit(int index) { return GetUnitByIndex(index); }
    CVektor GetReferenzvektor() const { return GetReferenceVector(); }
    void SetReferenzvektor(const CVektor& v) { SetReferenceVector(v); }
    void GetSpannbockPositionen(std::vector<double>& positions) { GetClampPositions(positions); }

    int GetMachineKey() const { return m_nMaschine; }
    void SetMachineKey(int key) { m_nMaschine = key; }
    CToolStockManager* GetToolStockManager() const { return m_pToolStockManager.get(); }
    void SetToolStockManager(std::unique_ptr<CToolStockManager> manager) { m_pToolStockManager = std::move(manager); }

    // ---- Fields, in order ----
    int m_nMaschine = 0;          // machine key
    CHWQFehlerInfo m_FehlerInfo;  // error record
    std::array<bool, 5> m_bFlags{false, false, false, true, true};
    std::unique_ptr<CMagazinVerwaltung> m_pMagazinVerwaltung1;  // first management, may be null
    std::unique_ptr<CMagazinVerwaltung> m_pMagazinVerwaltung2;  // second management, may be null
    CMyTypedPtrArray<CBearbeitungseinheit> m_Bearbeitungseinheiten;
    std::array<bool, 2> m_bFlags2{false, false};
    bool m_bBelegt = false;  // busy flag (not copied)
    CMyTypedPtrArray<CSpanneinheit> m_Spanneinheiten;
    CMagazinplatzList m_Magazinplaetze;        // first place list
    CMagazinplatzList m_Magazinplaetze2;       // second place list (places by stop)
    CMyTypedPtrArray<CAnschlag> m_Anschlaege;  // stops
    std::unique_ptr<CToolStockManager> m_pToolStockManager;
    std::vector<CZeitstempelStab*> m_Zeitstempel;  // time stamps (storage only, not copied)
    CVektor m_Referenzvektor;
    // Elements applied to this machine first store the state they change.
    bool m_bZustandAufzeichnen = false;
    // Clamp contours move and are rebuilt with the clamps.
    bool m_bKonturenNachfuehren = false;
    // Clamp contours built for this machine, shared with its copies (a
    // program's generation sets one, so that each contour it needs is built
    // once); null: every rebuild reads the box file afresh.
    std::shared_ptr<CContourClampCache> m_pClampContourCache;
    CContourClampCache* GetClampContourCache() const { return m_pClampContourCache.get(); }
    // Set when all clamps were opened or closed at once, and whether closed.
    bool m_bSpannzustandGesetzt = false;
    bool m_bSpannerGeschlossen = false;

private:
    void CopyCommon(const CMachine& source);
    // The places that an ident's kind selects, or null.
    CMagazinplatzList* PlaceListOfKind(int kind);
    CSpanneinheit* ClampAt(int index) const;
};
