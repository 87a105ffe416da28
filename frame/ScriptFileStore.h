#pragma once
// CScriptFileStore: the base-element files and macro headers that an access
// object keeps for its life. The scripts themselves belong to the macros
// subsystem, which implements this store (macros/ScriptFileSet.h); the
// module gives its access object one. The frame only forwards to it.

#include <filesystem>
#include <memory>
#include <vector>

#include "frame/ErrorResult.h"

class CBasisFile;
class CMakroListenElement;

namespace krv {
class ProgressDialog;
}

class CScriptFileStore {
public:
    virtual ~CScriptFileStore() = default;

    // Replaces the files and headers by those of systemDir (see
    // krv::LoadScriptFiles); false when systemDir is no readable directory.
    // notices gets what the caller is to tell of the files that could not be
    // taken.
    [[nodiscard]] virtual bool Load(const std::filesystem::path& systemDir, krv::ProgressDialog* progress,
                                    krv::Notices& notices) = 0;
    // Frees every file and header.
    virtual void Clear() = 0;

    virtual std::vector<std::unique_ptr<CBasisFile>>& GetBasisFiles() = 0;
    virtual std::vector<CMakroListenElement>& GetMakroListe() = 0;
    virtual int GetBasisFileCount() const = 0;
    virtual int GetMakroCount() const = 0;
};
