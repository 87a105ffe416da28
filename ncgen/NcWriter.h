#pragma once
// The NC line writer of the controller programs "MPF0001" and "MPF0004".
//
// CNcFile collects the program text in memory: the text mode of the
// controller's files (every line feed stored as CR LF) is applied here, so
// the bytes are final. Save() replaces the program file atomically: a failed
// or abandoned write leaves the previous program, or none, never a part of
// one that the controller could start.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

class CNcFile {
public:
    // Appends text; each "\n" is stored as CR LF (text mode of the file).
    void Put(std::string_view text);
    const std::string& Bytes() const { return m_Bytes; }
    void Reserve(std::size_t bytes) { m_Bytes.reserve(bytes); }
    // Appends NC text: each "\n" is stored as TAB CR LF (what WriteNcText writes).
    void PutNcText(std::string_view text);
    // Writes the collected bytes to path through a temporary file in the same
    // folder and renames it when complete. False on any failure.
    bool Save(const std::filesystem::path& path) const;

private:
    friend bool WriteNcLine(CNcFile& file, int32_t& blockNumber, const char* format, ...);
    std::string m_Bytes;
};

// Writes text; every line feed becomes TAB + line feed; text after the last
// line feed gets no line end. Always true.
bool WriteNcText(CNcFile& file, std::string_view text);

// Adds 2 to the block counter, then writes "N<counter> ", the formatted block
// text and a line feed, each through WriteNcText. The counter keeps the
// 32-bit range of the controller's numbering (it wraps as a 32-bit value).
[[gnu::format(printf, 3, 4)]] bool WriteNcLine(CNcFile& file, int32_t& blockNumber,
                                               const char* format, ...);

// Text from data that reaches an NC block. A sub-program name is safe when it
// is not empty and holds only letters, digits, '_' and '.'; a comment is safe
// when it holds no control character (a line feed would start a new,
// unnumbered block).
bool IsSafeNcSubprogramName(std::string_view name);
bool IsSafeNcComment(std::string_view text);

// The path "<NC directory>\\<name>" on this platform: the program file in the
// NC directory.
std::filesystem::path NcProgramPath(const std::string& ncDirectory, std::string_view name);
