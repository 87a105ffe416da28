#pragma once
// The bar element XML: the current file form of a bar ("STAB_S00042.xml").
// Root element Profile with the bar's counts, lengths, offsets and flags as
// attributes; children Surfaces (Inside, Outside), one Segment per section
// (attribute Bar = its BG name) and Presettings with one Group per presetting
// group (Bar, Bg positions, ClampPositionList, MachiningList).

#include <filesystem>
#include <string>

#include <pugixml.hpp>

class CStab;

namespace CConvertProfileElement {

// Writes the bar's document to path through a temporary file; the old file
// stays when the write fails. True when the file was written; else error
// (when given) says why.
bool Store(const std::filesystem::path& path, const CStab& bar, std::string* error = nullptr);
// Reads the document into the bar. A file that cannot be read, is no
// Profile document or lacks ProfileType or Information posts
// "Can't load File %s" and gives false. found is the entry's type as a
// look-up that does not follow a final link found it, when one did.
bool Load(const std::filesystem::path& path, CStab& bar,
          std::filesystem::file_type found = std::filesystem::file_type::none);

}  // namespace CConvertProfileElement

// Bar to document; false when a group holds more part positions than the
// bar has sections (that group and the later ones are left out).
bool GetProfileData(pugi::xml_document& doc, const CStab& bar);
// Document to bar; false for a document that is no bar or when a group
// names more part positions than the bar has sections.
bool SetProfileData(const pugi::xml_document& doc, CStab& bar);
// The same; a value that is no number or outside its range fails the read,
// and problem then names the attribute and its text.
bool SetProfileData(const pugi::xml_document& doc, CStab& bar, std::string& problem);
