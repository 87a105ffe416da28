#pragma once
// Reading and writing the CAM XML bar file ("BGS"/"BGE" + number + duplex
// number + ".xml" in the job directory) over pugixml.
//
// Each element of the file is bound to its model class by a table of
// attribute names (sorted by byte order, the order the writer emits) with the
// kind of value (text, real, integer, boolean, value-and-formula text) and
// the field it fills; reading and writing walk that table. Text is UTF-8 in
// the file and Windows-1252 inside. Reals are written in the shortest form
// that reads back to the same double, booleans as "1"/"0".
//
// The writer emits "Article" ahead of "Programming_Planes" so that planes the
// file defines itself read back; the reader accepts both orders. A failed
// save answers false and leaves the old file in place.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "camdata/BarElement.h"
#include "frame/ErrorResult.h"

// The error record of a failed read: the message for the user (may be
// empty), and a location tag and number that are never shown.
class CXml_Exception {
public:
    std::string m_strMessage;
    std::string m_strLocation;
    int m_nLine = 0;
};

// Loads the profile of the bar's article ("%s.%02d") into the holder.
// The default asks the machine manager (GetProfileData, or
// GetProfileDataFromTyp with the profile-type flag).
using CamProfileLoader = std::function<bool(const std::string& profileName, CProfilPointer& holder, int machineType)>;

// Target and produced count of a BG from the job status file (installed by
// the jobs subsystem); false when the status file does not know the BG.
using CamBgCountLookup = bool (*)(const std::string& bgName, std::string& target, std::string& produced);
void SetCamBgCountLookup(CamBgCountLookup lookup);

class CXmlBarElement : public CBarElement {
public:
    CXmlBarElement() = default;
    explicit CXmlBarElement(const CBarElement& bar) : CBarElement(bar) {}

    // Reads the bar from the document element "Bar". A failure answers
    // number 3009 with the message for the user as its first text (empty for
    // failures that carry none); GetError() also keeps where it happened.
    krv::Outcome Read_Xml(pugi::xml_node root, bool headerOnly, bool useProfileType = false, int profileType = 0);
    // Builds the children and attributes of root.
    bool Create_Xml(pugi::xml_node root);
    // Writes the bar file into the job directory (bar version 1).
    bool Create_XmlFile();
    // The same into a given file.
    bool Create_XmlFile(const std::string& path);
    // "%s%05d.%02d" with "BGS" (type 1) or "BGE"; false above 99999.
    bool CreateFullBgName(std::string& out) const;

    const CXml_Exception& GetError() const { return m_Error; }
    void SetProfileLoader(CamProfileLoader loader) { m_Loader = std::move(loader); }

private:
    krv::Outcome ReadFailed() const;

    CXml_Exception m_Error;
    CamProfileLoader m_Loader;
};

// A bar as the jobs subsystem converts it: reads and writes the CAM XML.
class CConvertBarElement : public CBarElement {
public:
    CConvertBarElement() = default;
    CConvertBarElement& operator=(const CBarElement& b)
    {
        CBarElement::operator=(b);
        return *this;
    }

    // Reads the file into this bar; false with the message text set (it stays
    // unchanged for failures without a message).
    bool ReadXmlBarFile(const std::string& path, std::string& message, bool useProfileType = false,
                        int profileType = 0);
    // The same for a file whose type a look-up that does not follow a final
    // link has just found, given as the path it found.
    bool ReadXmlBarFile(const std::filesystem::path& path, std::filesystem::file_type found, std::string& message,
                        bool useProfileType, int profileType);
    // The same from the UTF-8 text of a file (path: only for messages).
    bool ReadXmlBarText(std::string_view utf8, const std::string& path, std::string& message,
                        bool useProfileType = false, int profileType = 0);
    // Writes this bar into the job directory; false on any failure.
    bool SaveXmlFile();
    bool SaveXmlFile(const std::string& path);
    void SetProfileLoader(CamProfileLoader loader) { m_Loader = std::move(loader); }

    // Rebuilds the standard planes of a bar from the profile: base plane and
    // six work sides on the bar box (L, DXF width, DXF height), planes of
    // other types kept behind them, all numbered by index. Systems that
    // pointed at a rebuilt plane are re-pointed at its new counterpart (same
    // type and name) before the old one is freed; dependents lists the twins
    // (origin systems) to re-point, may be null.
    static bool LoadProgrammingPlanesFromProfile(const CProfilDaten& profile, double barLength, bool useExtents,
                                                 CCoordinateSystem_pArray& planes,
                                                 const std::vector<CTwinCoordinateSystem*>* dependents);
    // The origin twins of the bar's macros and basic elements (top level).
    std::vector<CTwinCoordinateSystem*> PlaneDependents();

    // Splits a BG name ("BGE00012.03", also behind a directory path with "\\"
    // or "/") into element type (1 "BGS", 2 "BGE"), optimisation number
    // without leading zeros and duplex number; false without a point or with
    // any other start.
    static bool ParseBgName(const std::string& text, int& elementType, std::string& optimisationNumber,
                            int& duplexNumber);

    std::string m_strErrorText;

private:
    bool ReadDocument(const pugi::xml_document& doc, std::string& message, bool useProfileType, int profileType);

    CamProfileLoader m_Loader;
};

// The plane of the work side of a tool direction (side plane, type 4) on the
// profile's box; false (plane untouched) when the direction matches no side.
bool GetProgrammingPlaneForDirection(const CVektor& direction, const CProfilDaten& profile, CCoordinateSystem& plane,
                                     const CCoordinateSystem* reference, bool useCollisionExtents);
