#pragma once
// CXmlGewindedaten: the thread presets file "Gewindevorgaben.xml" of the
// configuration directory, read into a list of CGewindeVariable records, and
// edited values written back into the document.
//
// The file: every element named "Halvexovorgaben" (maker's presets, kind 1)
// or "Kundenvorgaben" (customer's presets, kind 2), at any depth, is a
// section; its direct children "Aluminium" and then "Stahl" are material
// groups (all aluminium records of a section come before its steel records);
// their direct children "Gewindegroesse" carry a thread size as text (exactly
// "M3", "M4", "M5", "M6", "M8", "M10" or "M12"; others are skipped) and the
// attributes "Korrekturfaktor", "Durchmesser", "Drehzahl", "Steigung" and
// "Kernbohrung" (decimal numbers with a point).
//
//   <Gewindevorgaben>
//     <Halvexovorgaben>
//       <Aluminium>
//         <Gewindegroesse Korrekturfaktor="1" Durchmesser="8" Drehzahl="800"
//                         Steigung="1.25" Kernbohrung="6.8">M8</Gewindegroesse>
//
// Writing back matches a "Gewindegroesse" element with the first record of the
// same kind and material whose diameter, written "M<diameter>", is the
// element's text; it sets only the attributes the element already has, to the
// record's values rounded to three decimals. The file is replaced atomically.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "machine/GewindeVariable.h"
#include "platform/Object.h"

class CXmlGewindedaten : public CObject {
public:
    static constexpr const char* kFileName = "Gewindevorgaben";
    static constexpr const char* kFileExtension = "xml";
    // The host's text a caller shows when the file cannot be loaded ("%1": the path).

    CXmlGewindedaten();
    CXmlGewindedaten(const CXmlGewindedaten&) = delete;
    CXmlGewindedaten& operator=(const CXmlGewindedaten&) = delete;
    ~CXmlGewindedaten() override;

    // "<directory>/Gewindevorgaben.xml".
    static std::filesystem::path GetFilePath(const std::filesystem::path& configurationDirectory);

    // readMode: empties the list and fills it from the file. Otherwise: writes
    // the list's values into the document and saves it to path.
    // The file is loaded when the object holds no document yet or, in read
    // mode, when path differs from the file loaded before; otherwise the
    // document in memory is used (so a write after a read saves the document
    // that was read, under the path given). False when the file cannot be
    // loaded (the object then holds no document) or cannot be saved.
    [[nodiscard]] bool Load(const std::filesystem::path& path, bool readMode);
    // Walks the tree from node in the given mode (the list is not emptied);
    // true.
    bool Walk(pugi::xml_node node, bool readMode);
    // Walk in write mode, without saving.
    void WriteBack(pugi::xml_node node) { Walk(node, false); }

    bool HasDocument() const { return m_pDocument != nullptr; }
    pugi::xml_document* GetDocument() const { return m_pDocument.get(); }
    pugi::xml_node GetRootElement() const { return m_Root; }
    const std::filesystem::path& GetLoadedPath() const { return m_LoadedPath; }

    // The presets in the order they were read.
    std::vector<CGewindeVariable> m_GewindeListe;

private:
    void Section(pugi::xml_node section, int kind, bool readMode);
    void MaterialGroup(pugi::xml_node group, int kind, const std::string& material, bool readMode);
    void ReadSize(pugi::xml_node element, int kind, const std::string& material);
    void WriteSize(pugi::xml_node element, int kind, const std::string& material) const;
    void Release();

    std::unique_ptr<pugi::xml_document> m_pDocument;
    pugi::xml_node m_Root;
    std::filesystem::path m_LoadedPath;
};
