#pragma once
// Reading steps that the machine's archive files share.

#include <filesystem>
#include <functional>
#include <string>

class CArchive;

namespace machine_archive {

// A 16-bit or 32-bit integer of the archive, widened to int.
int ReadInt16(CArchive& ar);
int ReadInt32(CArchive& ar);

// Reads the newest "<prefix>N" file of the folder (N up to maxVersion) with
// `read`; its path into *pathOut when one is found. False when there is no
// such file or it cannot be opened.
[[nodiscard]] bool LoadLatestVersionFile(const std::filesystem::path& folder, const char* prefix, int maxVersion,
                                         std::string* pathOut, const std::function<void(CArchive&)>& read);

}  // namespace machine_archive
