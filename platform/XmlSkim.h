#pragma once
// A quick look through an XML text that builds no tree: it checks that the
// text is a plain, well-formed document and cuts elements out of it, so that
// a reader that needs only part of a large file parses only that part; and
// the load of a file of that form that parses only that part, in place.

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace krv {

// The text without the children of the document element that have one of the
// names (each with its contents), when the whole text is a document of plain
// form: an optional XML declaration, comments, one document element whose
// elements nest no deeper than kMaxXmlDepth, attributes as name="value" or
// name='value', text (directly in the document element only whitespace),
// and nothing else (no BOM, no DOCTYPE, CDATA or other processing
// instruction, no NUL). Whatever is left is kept byte for byte, so
// the XML parser reads it as it reads those parts of the whole text.
//
// Nullopt for any other text, well-formed or not: the caller then parses the
// whole text, which gives the parser's own answer and error. The check is
// only ever stricter than the parser: a text it takes, the parser takes too.
std::optional<std::string> WithoutTopLevelElements(const std::string& text,
                                                   std::initializer_list<std::string_view> names);
// The same for the bytes from begin to end, which a NUL must follow.
std::optional<std::string> WithoutTopLevelElements(const char* begin, const char* end,
                                                   std::initializer_list<std::string_view> names);

// Loads the file at path as LoadXmlFileWithout loads it, when the file is one
// that that load would read in one piece (not declared windows-1252) and its
// text is of the plain form above: the bytes are read into storage, cut there
// and parsed in place. The document refers to storage, which must outlive it
// unchanged; storage is meant to be kept from one load to the next. False,
// with an empty document, for any other file: the caller then loads it with
// LoadXmlFileWithout, which gives its answer and error. found is the file's
// type as a look-up that does not follow a final link told it
// (OpenRegularFileForReading).
[[nodiscard]] bool LoadPlainXmlFileWithout(pugi::xml_document& doc, const std::filesystem::path& path,
                                           std::initializer_list<std::string_view> names, std::string& storage,
                                           std::filesystem::file_type found = std::filesystem::file_type::none);

}  // namespace krv
