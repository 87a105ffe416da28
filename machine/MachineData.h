#pragma once
// CMachineData: the general, configurable data of one machine - safety
// distances, clamp-block geometry and offsets, approach and clearance
// positions, collision-check switches, barcode and cut-remainder switches,
// counts of places, and the lists of clamp units, magazine places, axis
// limits, axis speeds, saw-blade limits, clamp grid, table positions and the
// work-time data. One object exists per machine access object; this model's
// subclass (CMachineData_Krv) owns the XML file.
//
// XML form (a CCamXmlData store; document "Maschinendaten", data node
// "MachineData" of version 17): the scalar values in the section
// "MachineData" under their member names, every list in its own section with
// "Size" and one element section per element ("ClampDataArray/ClampData[@Name='0']",
// ...), and the section "CalcWorkTimeMachineData". Build a new document with
// CreateXmlStructure, then WriteXml; ReadXml reads any version up to 17 (keys
// newer than a document are not read from it, and an older document is marked
// as needing an update).
//
// Archive form ("MachineInitData_<n>", n up to 17, schema 17, older schemas
// readable): see Serialize and MachineDataArchive.cpp.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Vektor.h"
#include "frame/ErrorResult.h"
#include "machine/AxisBoundaries.h"
#include "machine/AxisData.h"
#include "machine/BladeBoundariesArray.h"
#include "machine/CalcWorkTimeMachineData.h"
#include "machine/ClampData.h"
#include "machine/MagazinePlaceMainData.h"
#include "platform/Object.h"
#include "platform/PathFwd.h"

class CArchive;
class CCamXmlData;
class CGlobalMachineAccess;
class CToolData;

class CMachineData : public CObject {
    DECLARE_SERIAL(CMachineData)

public:
    // The XML file and its nodes.
    static constexpr const char* kXmlFileName = "MachineData";  // "MachineData_2.xml"
    static constexpr const char* kXmlDocumentName = "Maschinendaten";
    static constexpr const char* kDataNode = "MachineData";
    static constexpr const char* kDataNodeDescription = "allgemeine Machinendaten";
    static constexpr const char* kScalarSection = "MachineData";
    static constexpr int kXmlVersion = 17;
    // The old archives: "MachineInitData_<n>" in the configuration directory.
    static constexpr const char* kArchivePrefix = "MachineInitData_";
    static constexpr int kArchiveVersion = 17;

    CMachineData();
    CMachineData(const CMachineData& other) = default;
    CMachineData& operator=(const CMachineData& other) = default;
    ~CMachineData() override;

    // ---- virtual operations ----------------------------------------------
    // Stores or loads the archive form. Loading a damaged archive throws
    // CArchiveException and may leave the record partly read: LoadInitData
    // loads into a copy and keeps the record when that happens.
    void Serialize(CArchive& ar) override;
    virtual void AssertValid() const {}
    virtual void Dump(void* /*dumpContext*/) const {}
    // Loads the newest "MachineInitData_<n>" (n <= 17) of the access object's
    // configuration directory: true when there is none (record unchanged) or
    // when it was read; false when it cannot be opened or read (record
    // unchanged). The message of the last failure: GetLastLoadMessage().
    [[nodiscard]] virtual bool LoadInitData(CGlobalMachineAccess* access);
    // The file operations of this model's machine data; false here.
    virtual bool WriteXml(CGlobalMachineAccess* access);
    // This model's machine data ready for the set-up; the failure's record
    // tells how the set-up reports it (a failure here in the base).
    virtual krv::Outcome LoadAndPrepare(CGlobalMachineAccess* access);
    // Clamps a disc tool's speed and milling feed into the saw-blade limits
    // of its radius (CBladeBoundariesArray::CorrectToolValues); false when no
    // limit covers the radius.
    virtual bool CorrectToolValues(CToolData& tool, int& changed, bool warn);
    // Copies every value, every list and the work-time data.
    virtual void Copy(const CMachineData& other);

    // ---- XML form (a store that is open) -----------------------------------
    // Builds the data node "MachineData" and its sections for the current
    // list sizes in a new document.
    bool CreateXmlStructure(CCamXmlData& xml) const;
    // Writes every value (version 17). False without the data node.
    bool WriteXml(CCamXmlData& xml) const;
    // Reads every value. False, with the record unchanged, without the data
    // node or when a list's "Size" is negative or absurdly large.
    [[nodiscard]] bool ReadXml(CCamXmlData& xml);
    // A complete new file "MachineData_2.xml" in directory: structure and
    // values, written atomically.
    bool WriteXmlFile(const std::filesystem::path& directory) const;
    // Reads "MachineData" of directory (the newest numbered file up to 2).
    [[nodiscard]] bool ReadXmlFile(const std::filesystem::path& directory);

    // ---- archive -----------------------------------------------------------
    // LoadInitData on a directory.
    [[nodiscard]] bool LoadInitDataFromDirectory(const std::filesystem::path& directory);
    const std::string& GetLastLoadMessage() const { return m_strLastLoadMessage; }

    bool operator==(const CMachineData& other) const;

    // ---- scalar values, in the order of the XML and the archive ------------
    double m_Z_SicherheitAbsolut = 0.0;
    double m_X_max_PositionSpannbock = 0.0;
    double m_Spannbock_X_Versatz = 0.0;
    double m_SpannbockSicherheitsabstand = 0.0;
    double m_SpannbockIdealAbstand = 0.0;
    double m_SpannbockIdealUeberstand = 0.0;
    double m_MaxSpannbockDifferenz = 0.0;
    double m_Dornversatz_X = 0.0;
    double m_GlobalerAufspannversatz_X = 0.0;
    double m_Freifahren_min_X_Position = 0.0;
    double m_Freifahren_max_X_Position = 0.0;
    double m_Kabine_X_RechtsOffset = 0.0;
    double m_Kabine_X_LinksOffset = 0.0;
    double m_MinEinlegeAbstand = 0.0;
    double m_AntastAbstand = 0.0;
    double m_MinAbstand = 0.0;
    double m_MinProfilueberstand = 0.0;
    double m_LaengeKegelnut = 0.0;
    double m_RadiusKegelnut = 0.0;
    double m_SpindelVersatzAnfang = 0.0;
    double m_SpindelVersatzEnde = 0.0;
    double m_OffsetBearbeitungStirnseite = 0.0;
    double m_OffsetAnfahrenStirnseite = 0.0;
    double m_OffsetSicherheitsebene = 0.0;
    double m_OffsetStoerfreieEbene = 0.0;
    double m_TestKollOffset = 0.0;
    double m_MinStoerradius = 0.0;
    double m_ProfilDeltaKollOffset = 0.0;
    int m_nMagazinPlaceCount = 0;
    bool m_bHaltenMitEinemSpannbock = false;
    double m_fMaxWzRadiusReduktion = 0.0;
    int m_nWzTestgrenze = 0;
    bool m_bExternBarCodePrinterActive = false;  // not in the archive
    int m_nAnzahlBearbeitungsgruppen = 0;
    bool m_bSpanndatenBeruecksichtigen = false;
    int m_nClampCount = 0;
    double m_fNiederhalter_max_Z_Offset = 0.0;
    double m_fNiederhalter_max_Z_Ueberstand = 0.0;
    double m_fNiederhalter_max_Y_Ueberstand = 0.0;
    double m_Spannbock_max_X_Kollision = 0.0;
    double m_Spannbock_max_Z_Max = 0.0;
    bool m_bStangenbearbeitungAktiv = false;
    int m_nMaxSpindelDrehzahl = 0;
    double m_dSchnittoffsetStabanfang = 0.0;
    double m_dSchnittoffsetStabende = 0.0;
    int m_nHoehenMessIntervall = 0;
    double m_dHoehenMess_X_Offset = 0.0;
    bool m_bHoehenmessungAktiv = false;
    bool m_bDrehzahlNachBearbeitungAbschalten = false;
    double m_dKorrekturSchnitt_1 = 0.0;
    double m_dKorrekturSchnitt_2 = 0.0;
    double m_dKorrekturSchnitt_3 = 0.0;
    double m_dKorrekturSchnitt_4 = 0.0;
    bool m_bVariableSpanneinheitenVorhanden = false;
    bool m_bKollPruefung_SpindelSpannbock = false;
    bool m_bKollPruefung_SpindelMaschine = false;
    bool m_bAnfahrKollPruefung_SpindelSpannbock = false;
    bool m_bAnfahrKollPruefung_SpindelMaschine = false;
    bool m_bAnfahrKollPruefung_SpindelProfil = false;
    bool m_bAusmessenNachTrennen = false;
    bool m_bKollisionskontrolle_WZ_Gegen_Profil = true;
    bool m_bKeinKopfSchwenken = false;
    bool m_bDurchlaufzentrum = false;
    bool m_bLeere_BG_Anzeigen = true;
    int m_nAnzahlWZAblageplaetze = 0;
    double m_dAnschlagPos_Y1 = 0.0;
    double m_dAnschlagPos_Y2 = 0.0;
    double m_dAnschlagPos_Y3 = 0.0;
    double m_dAufspannung_1_MaxKoll_Y = 0.0;
    double m_dAufspannung_1_MaxKoll_Z = 0.0;
    double m_dAufspannung_2_MaxKoll_Y = 0.0;
    double m_dAufspannung_2_MaxKoll_Z = 0.0;
    double m_dAufspannung_3_MaxKoll_Y = 0.0;
    double m_dAufspannung_3_MaxKoll_Z = 0.0;
    double m_dMinSpannlaenge = 0.0;
    bool m_bDurchlaufrichtung_Links = false;
    bool m_bFreifahrenNachTrennschnitt = false;
    double m_dMinNullpunktverschiebung = 0.0;
    double m_dMaxNullpunktverschiebung = 0.0;
    double m_dMaxProfilSuchfahrt = 0.0;
    double m_dMinLaengeAustransportReststueck = 0.0;
    std::string m_strHersteller;
    std::string m_strMaschineType;
    double m_dBearbeitungstiefeAufteilen = 0.0;  // archive schema 3 and up
    // Only in the XML from here on.
    bool m_bBearbeitungslaengeMaschine = true;
    double m_dBearbeitungslaengeAlternativ = 0.0;
    int m_eBeiUeberlaengen = 0;        // handling of over-long bars
    int m_eBarcodeDataSource = 0;      // source of the barcode data
    int m_nAnzahlWerkzeugplaetze = 0;  // 16 when the XML lacks it
    int m_nAnzahlMagazinplaetze = 0;   // 16 when the XML lacks it
    bool m_bDetailierte_3D_Werkzeugansicht = false;
    double m_dSkewAngle_A = 0.0;
    double m_dSkewAngle_B = 0.0;
    double m_dSkewAngle_C = 0.0;
    double m_dMaxBreiteEintransport = 0.5;
    double m_dOffset_2_Trennschnitte = 0.0;
    double m_dMaxProfilKonturToleranz = 2.0;
    bool m_bDeepHoleCycleActive = false;
    bool m_bBarcodeForRemainder = true;
    bool m_bBarCodePrintActive = true;
    bool m_bCutRemainderComplete = false;
    bool m_bCutRemainderWith90Degrees = true;
    bool m_bM960ToM1 = true;
    bool m_bExternBarCodePrinterExist = false;

    // ---- lists, owned and copied by value ----------------------------------
    std::vector<CClampData> m_ClampDataArray;                  // one per clamp unit
    CMagazinePlaceMainDataArray m_MagazinePlaceMainDataArray;  // magazine places
    std::vector<std::uint8_t> m_ByteArrayIpAdresseCNC_Server;  // the controller's IP address
    std::vector<double> m_ArraySpannraster;                    // clamp grid positions
    std::vector<CAxisBoundaries> m_AxisBoundariesArray;        // per machining unit
    std::vector<CAxisData> m_AxisDataArray;                    // per machining unit, XML only
    CBladeBoundariesArray m_BladeBoundariesArray;              // saw-blade limits
    std::vector<int> m_ArrayIndexSeitenAutoSperren;            // side indices locked automatically
    std::vector<CVektor> m_VektorTischpositionen;              // table positions
    CCalcWorkTimeMachineData m_CalcWorkTimeMachineData;        // XML only

private:
    void LoadArchiveBody(CArchive& ar);
    void StoreArchiveBody(CArchive& ar) const;

    std::string m_strLastLoadMessage;
};
