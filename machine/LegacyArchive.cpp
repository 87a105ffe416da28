/*
 * Opens the newest numbered archive file of a folder and hands a loading archive to the caller's
 * reader, with helpers that widen stored integers.
 */
#include "machine/LegacyArchive.h"

#include <cstdint>

#include "foundation/FileHelpers.h"
#include "platform/Archive.h"
#include "platform/DiskFile.h"
#include "platform/File.h"
#include "platform/Files.h"

namespace machine_archive {

int ReadInt16(CArchive& ar)
{
    std::int16_t v = 0;
    ar >> v;
    return v;
}

int ReadInt32(CArchive& ar)
{
    std::int32_t v = 0;
    ar >> v;
    return v;
}

bool LoadLatestVersionFile(const std::filesystem::path& folder, const char* prefix, int maxVersion,
                           std::string* pathOut, const std::function<void(CArchive&)>& read)
{
    std::string path;
    const std::string pattern = krv::JoinPath(folder, std::string(prefix) + "*").string();
    if (GetLatestVersionFile(path, pattern, maxVersion) < 0)
        return false;
    // Set before the file is opened, so the path is known even when opening then fails.
    if (pathOut)
        *pathOut = path;
    CDiskFile file;
    if (!file.Open(path, CDiskFile::modeRead))
        return false;
    CArchive ar(&file, CArchive::load, 4096);
    read(ar);
    // The archive works on the file, so it is closed first.
    ar.Close();
    file.Close();
    return true;
}

}  // namespace machine_archive
