#pragma once
// CStabPtrArray: the bars of a job, owned, kept in the order of kind (start
// bars first) and number. It finds bars by name or index and fills itself
// from the bar files of the job's bar directory. Only the list changes its
// bars' order, so that adding and finding a bar search the order in
// logarithmic time.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "jobs/Stab.h"

namespace krv {
class ProgressDialog;
}

// <0, 0, >0 by kind, then number.
int CompareStab(const CStab& a, const CStab& b);

class CStabPtrArray {
public:
    CStabPtrArray() = default;
    CStabPtrArray(const CStabPtrArray&) = delete;
    CStabPtrArray& operator=(const CStabPtrArray&) = delete;
    virtual ~CStabPtrArray() = default;

    void DeleteAll() { m_Bars.clear(); }
    int GetSize() const { return static_cast<int>(m_Bars.size()); }
    // Throws krv::RangeError outside 0..size-1.
    CStab* GetAt(int i) const;
    // The bar of number index / 10 and kind index % 10; null when none.
    CStab* StabFromIndex(int index) const;
    // The bar whose name (GetStabName) equals name exactly; null when none.
    CStab* StabFromName(const std::string& name) const;
    // The name's kind (1 "Stab_S", 2 "Stab_E") and number; false when the
    // name is no bar's name.
    static bool BarKeyFromName(const std::string& name, int& kind, int& number);
    // Adds a bar behind the bars of its kind and number; the list owns it.
    CStab* Hinzufuegen(std::unique_ptr<CStab> bar);
    void Sortieren();

    // Loads the bar file at path (steps of the list load that the bar
    // passes alone): the name gives kind and number, sections whose part
    // header is missing or of another profile are dropped (in memory only:
    // the file stays as it is), the bar's index is entered into the headers
    // of its parts. The bar comes back in gelesen; a failure leaves it null:
    // 3001 (kind 1) for a name that is no bar file's, 3005 (kind 9) for a bar
    // the list holds already, 3008 when none of its sections is left, else
    // the load's record.
    [[nodiscard]] krv::Outcome StabEinlesen(const std::filesystem::path& path, std::unique_ptr<CStab>& gelesen) const;
    // StabEinlesen, refusing a bar whose kind and number are already in the
    // list (error 3005, kind 9); the added bar in hinzugefuegt (when given),
    // null on failure.
    [[nodiscard]] krv::Outcome StabHinzufuegen(const std::filesystem::path& path, CStab** hinzugefuegt = nullptr);
    // Empties the list and loads every "STAB_*.*" file of the bar directory.
    // No bar file is deleted. A bar file that cannot be loaded (or whose
    // sections name no part of the job) is listed in m_NichtGeladen.
    void StabListeLaden(krv::ProgressDialog* progress = nullptr);
    // The bar files the last StabListeLaden could not take: each error
    // record holds the file's path as its message.
    std::vector<CFehlerDaten> m_NichtGeladen;

    // Turns the bar of the reference's kind and number in the list (see
    // CStab::StabDrehen); rotate type 1 reads its BGs with mode 15, 2 with
    // 14, any other with 8. Fails with 55048 when the list has no such bar.
    [[nodiscard]] krv::Outcome StabDrehen(const CStab& reference, int rotation, bool mirror, int rotateType);
    // Turns the bar to the main fix position that the profile database
    // gives for its article; success when it is there already. Fails with
    // 55045 when its profile type has no fix position, 55049 when the
    // database gives none or no turn leads there, else as turning fails.
    [[nodiscard]] krv::Outcome RotateMainFixingPosition(const CStab& bar);

private:
    std::vector<std::unique_ptr<CStab>> m_Bars;

public:
    // The bars in their order, to read.
    const std::vector<std::unique_ptr<CStab>>& m_Staebe = m_Bars;

private:
    // The first bar of that kind and number; null when none.
    CStab* StabFromKey(int kind, int number) const;
};
