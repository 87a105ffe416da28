#pragma once
// CScriptFileSet: the store of base-element files and macro headers that
// this model's access object keeps (see frame/ScriptFileStore.h).

#include "frame/ScriptFileStore.h"
#include "macros/BasisFile.h"
#include "macros/MakroListenElement.h"

class CScriptFileSet : public CScriptFileStore {
public:
    [[nodiscard]] bool Load(const std::filesystem::path& systemDir, krv::ProgressDialog* progress,
                            krv::Notices& notices) override;
    void Clear() override;

    std::vector<std::unique_ptr<CBasisFile>>& GetBasisFiles() override { return m_BasisFiles; }
    std::vector<CMakroListenElement>& GetMakroListe() override { return m_MakroListe; }
    int GetBasisFileCount() const override { return static_cast<int>(m_BasisFiles.size()); }
    int GetMakroCount() const override { return static_cast<int>(m_MakroListe.size()); }

private:
    std::vector<std::unique_ptr<CBasisFile>> m_BasisFiles;  // base-element files
    std::vector<CMakroListenElement> m_MakroListe;          // macro headers
};
