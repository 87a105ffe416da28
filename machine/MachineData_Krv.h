#pragma once
// CMachineData_Krv: the machine data of this model. The general record and
// its XML and archive forms are CMachineData's; this class decides where the
// XML file lies ("MachineData_2.xml" in the access object's configuration
// directory, document "Maschinendaten", data node "MachineData"), how it is
// created, loaded, repaired and written, and derives the clamp values from
// the machine variables and the highest clamp Z from the clamp contour.
//
// Loading: the XML file when there is one; otherwise the newest
// "MachineInitData_<n>" archive of the configuration directory, after which
// the XML file is written. Without either file this model has no machine data
// to run on, and the load fails with a message (the archive load of the base
// alone would answer true and keep the empty record). Files older than
// version 4 get this model's rapid speeds for the machining unit of NC
// channel 3 (X 55, Y 30, Z 30, B 167, C 167; A unchanged).

#include <memory>
#include <string>

#include "machine/MachineData.h"

class CContourClamp;
class CSpanneinheit;
class CStoerkonturVariableArray;

class CMachineData_Krv : public CMachineData {
    DECLARE_SERIAL(CMachineData_Krv)

public:
    // The data node's version below which the rapid speeds are repaired.
    static constexpr double kRapidSpeedVersion = 4.0;

    CMachineData_Krv() = default;
    CMachineData_Krv(const CMachineData_Krv& other) = default;
    CMachineData_Krv& operator=(const CMachineData_Krv& other) = default;
    ~CMachineData_Krv() override = default;

    using CMachineData::WriteXml;

    // Creates "MachineData_2.xml" in the access object's configuration
    // directory: the structure of the record, saved, then the values
    // (WriteXml). False when creating or saving fails.
    bool CreateXmlFile(CGlobalMachineAccess* access);
    // Opens the file, writes every value and saves. False when the file
    // cannot be opened or saved.
    bool WriteXml(CGlobalMachineAccess* access) override;
    // Load, then the clamp values from the access object's machine variables,
    // then the highest Z of the contour of clamp record 0. A failure when any
    // of them fails or the record has no clamp records.
    krv::Outcome LoadAndPrepare(CGlobalMachineAccess* access) override;

    // Reads the XML file, or the newest init archive when there is none, and
    // repairs the rapid speeds of older files. When the store asks for an
    // update the file is written anew; a failing write answers its error
    // record (the data in memory are complete all the same). A file that
    // cannot be read answers the warning box that tells the user so.
    krv::Outcome Load(CGlobalMachineAccess* access);
    // "Spannbockruecken_Y1", "Aufspannung_1_Y_Max", "Aufspannung_1_Z_Max",
    // "SpannbockNullpunkt_Y" and "SpannbockNullpunkt_Z", in this order, as
    // terms of the machine variables; the first missing one answers false
    // (values taken before it stay). Then every clamp record gets the zero
    // points as its Y and Z position.
    bool SetClampValuesFromVariables(const CStoerkonturVariableArray* variables);

    // The clamp contour builder of the collision subsystem: builds the
    // contour of a clamping unit from the box files (this model's clamp
    // contour class, made with the real machine's type). Until one is
    // installed, LoadAndPrepare keeps the highest clamp Z as loaded.
    using ClampContourBuilder = std::unique_ptr<CContourClamp> (*)(CSpanneinheit& unit, CGlobalMachineAccess* access);
    static void SetClampContourBuilder(ClampContourBuilder builder);
    static ClampContourBuilder GetClampContourBuilder();

private:
    static std::filesystem::path ConfigurationDirectory(const CGlobalMachineAccess* access);
    void RepairRapidSpeeds();
};
