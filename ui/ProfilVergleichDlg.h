#pragma once
// The profile comparison dialog: two profile-data records side by side, a
// three-column list of their properties (label, first, second) with the
// differing rows marked in light red, the dates, sizes and attributes of the
// two drawing files, and the two drawings as pictures. The host hands it the
// records, sets its texts and flags, runs it modally and reads the end code
// (1 OK, 2 Cancel, 3, 4 from button 35170, 5).
//
// The dialog only reads the records and the drawing files; it never writes a
// profile file. Where the user takes one record, the caller saves it with the
// record's SchreibeDatei, which replaces the file atomically.
//
// CProfilVergleichDlg holds one record and compares it with itself;
// CProfilVergleichDlg_Yrk holds two records of this machine's profile class
// and appends the rows of its own block.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include <QImage>

#include "profiles/ProfilDaten.h"
#include "profiles/ProfileDataYrk.h"
#include "ui/KrvDialog.h"

class QTreeWidget;

// The values of one drawing file that the file rows show; all zero for a
// file whose status cannot be read.
struct ProfilDateiStatus {
    bool gelesen = false;
    std::tm geaendert{};  // last modification, local time
    std::uintmax_t groesse = 0;
    bool nurLesen = false, versteckt = false, system = false, volumen = false, verzeichnis = false, archiv = false;
};

// Reads the file's status. Linux has no hidden, system or archive bits: a
// name beginning with a point counts as hidden and every regular file as
// archived (as Windows marks every file written since the last backup).
ProfilDateiStatus ProfilDateiStatusLesen(const std::filesystem::path& datei);
// The texts of the rows 33291, 33290 and 34403.
std::string ProfilDateiDatum(const ProfilDateiStatus& s);
std::string ProfilDateiGroesse(const ProfilDateiStatus& s);
std::string ProfilDateiAttribute(const ProfilDateiStatus& s);

class CProfilVergleichDlg : public krv::ui::CKrvDialog {
public:
    static constexpr int kTemplateId = 281;
    static constexpr int kIdList = 2034;
    static constexpr int kIdPicture1 = 2241;
    static constexpr int kIdPicture2 = 2242;
    static constexpr int kIdCaption1 = 2243;
    static constexpr int kIdCaption2 = 2244;
    static constexpr int kIdShowAll = 2245;
    static constexpr int kIdCheck2279 = 2279;
    static constexpr int kIdButton3 = 3;
    static constexpr int kIdButton5 = 5;
    static constexpr int kIdButton35170 = 35170;
    // Light red of the differing rows.
    static constexpr int kMarkRed = 255, kMarkGreen = 100, kMarkBlue = 100;

    explicit CProfilVergleichDlg(QWidget* parent = nullptr);
    ~CProfilVergleichDlg() override;

    virtual void SetProfile1(const CProfilDaten& profil);
    virtual void SetProfile2(const CProfilDaten& profil);
    virtual void FillCompareList();
    virtual CProfilDaten& GetProfile1();
    virtual CProfilDaten& GetProfile2();

    bool OnInitDialog() override;
    void DoDataExchange(krv::ui::CDataExchange* dx) override;

    // Adds a row when it is forced, all rows are shown or the texts differ;
    // a differing row gets the item data 1 (marked), else 0.
    void AddCompareRow(unsigned labelId, const std::string& wert1, const std::string& wert2, bool forced);
    void AddCompareRow(const std::string& label, const std::string& wert1, const std::string& wert2, bool forced);
    // A row that compares a whole list: "equal" in both columns, or
    // "different" in both columns and marked.
    void AddEqualityRow(unsigned labelId, bool equal);

    // The rows as shown, for the host and for tests: label, values, item data.
    int RowCount() const;
    std::string RowText(int row, int column) const;  // Windows-1252
    int RowData(int row) const;
    // The drawing of a picture control (null image while none was drawn).
    QImage Picture(int controlId) const;

    std::string m_strCaption1, m_strCaption2;
    int m_bShowAll = 0;
    int m_bCheck2279 = 0;
    std::string m_strInfo1, m_strInfo2;
    std::string m_strTitleFormat;
    bool m_bSingleProfile = false;
    bool m_bHideButton35170 = false;
    CProfilDaten m_Profile;
    std::string m_strHeading1, m_strHeading2;
    std::string m_strDxfFile1, m_strDxfFile2;
    bool m_bSecondProfileBlack = false;
    int m_nLastRow = 0;

protected:
    void InitCompareList();
    // Draws the drawing file into the picture control; a file that cannot be
    // read or holds nothing leaves the picture as it was.
    void DrawProfilePicture(const CProfilDaten& profil, int controlId, const std::string& datei, bool rot);
    void OnShowAll();

private:
    void AddRow(const std::string& label, const std::string& wert1, const std::string& wert2, bool forced,
                bool differs);

    QTreeWidget* m_listCompare = nullptr;
};

class CProfilVergleichDlg_Yrk : public CProfilVergleichDlg {
public:
    explicit CProfilVergleichDlg_Yrk(QWidget* parent = nullptr);

    // Copies the record when it is of this machine's class; others are ignored.
    void SetProfile1(const CProfilDaten& profil) override;
    void SetProfile2(const CProfilDaten& profil) override;
    void FillCompareList() override;
    CProfilDaten& GetProfile1() override { return m_Profile1; }
    CProfilDaten& GetProfile2() override { return m_Profile2; }

    CProfileDataYrk m_Profile1;
    CProfileDataYrk m_Profile2;
};
