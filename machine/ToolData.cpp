/*
 * Fills, describes, archives, compares and range-checks tool records. The type code steers much of
 * it: it selects the defaults, decides which texts a record has, and indexes the table of names
 * and script words. Serialize runs one field list for both directions, so the order of that list
 * is the file format, and schema tests skip what an older record lacks. SameToolRecord and
 * ToolValueProblem name the fields by hand, so a new field has to be added there as well as in
 * Serialize, and in ResetForType if a change of type is to keep it.
 */
#include "machine/ToolData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "foundation/HostTexts.h"
#include "foundation/NumberText.h"
#include "frame/GlobalMachineManager.h"
#include "platform/Archive.h"
#include "platform/Text.h"

// The schema number is repeated as the start value in Serialize. A new archived field needs both
// raised together and its own schema test at the end of Serialize, or records already written
// would be read out of step.
IMPLEMENT_SERIAL(CToolData, CObject, VERSIONABLE_SCHEMA | 11)

namespace {

constexpr unsigned kHostTextDirection1 = 33858;
constexpr unsigned kHostTextDirection2 = 33859;

// One row of kToolTypes. The rows have to run from code 1 to 12 without a gap, because the lookups
// take row type - 1 and do not compare the code: type 5 reads row 4, "Gewindebohrer".
struct ToolTypeInfo {
    int code;
    const char* scriptWord;  // nullptr: none
    unsigned hostText;
};

// Script words are Windows-1252 bytes as the script files hold them.
constexpr std::array<ToolTypeInfo, 12> kToolTypes{{
    {1, "Bohrer", 32962},
    {2, "Fr\xE4ser", 32963},
    {3, "Stufenbohrer", 32964},
    {4, "Scheibenfr\xE4ser", 32965},
    {5, "Gewindebohrer", 32966},
    {6, "Formfr\xE4ser AK", 33869},
    {7, "Formfr\xE4ser", 33877},
    {8, nullptr, 32999},
    {9, "Stufenfr\xE4ser", 33000},
    {10, nullptr, 33001},
    {11, "Kombi-Gewindebohrer", 33002},
    {12, "Senker", 35386},
}};

// Guards each access to kToolTypes by index; codes 0 and 13 would otherwise read outside the
// twelve rows.
bool IsToolType(int type)
{
    return type >= CToolData::kMinToolType && type <= CToolData::kMaxToolType;
}

// Reads or writes one value in its width.
template <class T>
void Field(CArchive& ar, T& value)
{
    // One function for both directions keeps the written and the read order from drifting apart.
    // The C++ type of the field selects the stream operator, so changing a field from int to
    // double changes the record format too.
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}

// The comma fold handles the arguments strictly from left to right, which makes the argument order
// the order in the archive.
template <class... T>
void Fields(CArchive& ar, T&... values)
{
    (Field(ar, values), ...);
}

}  // namespace

std::string GetToolTypeName(int type)
{
    if (!IsToolType(type))
        return {};
    return LoadHostText(kToolTypes[type - 1].hostText);
}

// The view points at a string literal of the table, so it stays valid for the whole run and the
// caller need not copy it.
std::string_view GetToolTypeScriptWord(int type)
{
    if (!IsToolType(type) || kToolTypes[type - 1].scriptWord == nullptr)
        return {};
    return kToolTypes[type - 1].scriptWord;
}

int FindToolTypeByScriptWord(std::string_view word)
{
    // Rows without a script word are skipped before the comparison, since a text view must not be
    // made from a null pointer. The result 0 cannot be mistaken for a type, as the codes start at
    // 1.
    for (const ToolTypeInfo& info : kToolTypes)
        if (info.scriptWord != nullptr && krv::EqualsNoCase(info.scriptWord, word))
            return info.code;
    return 0;
}

// Builds a fresh record, carries over what is to survive and assigns it back in one step, so a
// field not named here falls to its declared default. The type is stored unchecked;
// SetDefaultValues reports an unknown code only afterwards.
void CToolData::ResetForType(int type)
{
    // Keep what the reset leaves alone: place (but for its empty flag), flags,
    // ident, the thread-cutting values, the pre-drilling data and the fields
    // of schemas 9 to 11.
    CToolData reset;
    reset.m_ToolPlace = m_ToolPlace;
    reset.m_ToolPlace.m_bLeer = false;
    // The other flag bits survive; flags of 8 become 9, for example.
    reset.m_nFlags = m_nFlags | kFlagDefined;
    reset.m_nIdentNr = m_nIdentNr;
    // These two outlive a change of type: a record turned from type 11 into a drill still holds
    // its thread cutting values. Of the types below, only kKombiGewindebohrer sets them anew.
    reset.m_dGewindeDrehzahl = m_dGewindeDrehzahl;
    reset.m_dGewindeVorschub = m_dGewindeVorschub;
    reset.m_PreDrillData = m_PreDrillData;
    reset.m_dExtra15 = m_dExtra15;
    reset.m_bExtra1 = m_bExtra1;
    reset.m_nExtra14 = m_nExtra14;
    reset.m_nExtra15 = m_nExtra15;
    reset.m_bExtra2 = m_bExtra2;

    // Start values shared by the types. The cases in SetDefaultValues run after this and may
    // replace them, as the double angle head does with its holder size.
    reset.m_dHalterLaenge = 110.0;
    reset.m_dHalterRadius = 25.0;
    reset.m_nWzTyp = type;
    reset.m_strHalterName = LoadHostText(krv::kTextKeinHalter);
    reset.m_nExtra5 = 10;
    reset.m_nExtra6 = 1;
    reset.m_dVorschubFaktor = 1.0;
    reset.m_bHauptfixlage = true;
    *this = reset;
}

bool CToolData::SetDefaultValues(int type)
{
    // The reset comes first because each case sets only the fields that differ from it. It also
    // runs for an unknown code, so a caller that wants the old values back after a false result
    // has to keep a copy.
    ResetForType(type);
    switch (type) {
    case kBohrer:
        m_dLaenge1 = 170.0;
        m_dRadius1 = 1.6;
        m_dVorschubBohren = 1.8;
        m_dDrehzahl = 15000.0;
        m_dSpitzenlaenge = 2.0;
        break;
    case kFraeser:
        m_dLaenge1 = 170.0;
        m_dRadius1 = 4.0;
        m_dSchneidenbreite = 10.0;
        m_dVorschubBohren = 0.8;
        m_dVorschubFraesen = 1.6;
        m_dDrehzahl = 15000.0;
        m_dSpitzenlaenge = 2.0;
        break;
    case kStufenbohrer:
        m_dLaenge1 = 170.0;
        m_dLaenge2 = 40.0;
        m_dRadius1 = 2.0;
        m_dRadius2 = 4.0;
        m_dVorschubBohren = 1.7;
        m_dDrehzahl = 15000.0;
        m_dSpitzenlaenge = 0.8;
        m_dStufe3 = 1.6;
        break;
    case kScheibenfraeser:
        m_dLaenge1 = 113.25;
        m_dRadius1 = 100.0;
        m_dSchneidenbreite = 3.5;
        m_dVorschubFraesen = 1.8;
        m_dDrehzahl = 5000.0;
        m_nExtra7 = 1;
        m_dScheibe1 = 3.0;
        // Replaces the true from the reset. Without a global machine manager the test stops at the
        // null pointer and the flag becomes false.
        m_bHauptfixlage = g_pGlobalMachineManager != nullptr && g_pGlobalMachineManager->UseOnlyMainFixPosition(-1);
        break;
    case kGewindebohrer:
        m_dLaenge1 = 170.0;
        m_dRadius1 = 2.5;
        m_dRadius2 = 2.1;
        // Feed, speed, pitch and factor belong together: 445 rpm * 0.8 mm * 0.95 = 338.2 mm/min,
        // which is 0.3382 m/min. Change one and the feed has to be worked out again.
        m_dVorschubBohren = 0.3382;
        m_dDrehzahl = 445.0;
        m_dGewindegroesse = 5.0;
        m_dKernloch = 4.2;
        m_dSteigung = 0.8;
        m_dVorschubFaktor = 0.95;
        m_dSpitzenlaenge = 6.5;
        m_nRichtung = 1;
        m_nGewindeart = 1;
        break;
    case kFormfraeserAK:
        m_dLaenge1 = 150.0;
        m_dLaenge2 = 1.5;
        m_dRadius1 = 25.0;
        m_dRadius2 = 10.0;
        m_dSchneidenbreite = 12.0;
        m_dVorschubFraesen = 1.6;
        m_dDrehzahl = 15000.0;
        m_dRadius3 = 10.0;
        m_dWinkel = 30.0;
        break;
    case kFormfraeser:
        m_dLaenge1 = 150.0;
        m_dRadius1 = 25.0;
        m_dRadius2 = 10.0;
        m_dSchneidenbreite = 15.0;
        m_dVorschubFraesen = 1.0;
        m_dDrehzahl = 13500.0;
        m_strArtikelNr = "630517";
        break;
    case kDorn:
        m_dLaenge1 = 170.0;
        m_dRadius1 = 4.0;
        m_dVorschubFraesen = 1.5;
        break;
    case kStufenfraeser:
        m_dLaenge1 = 170.0;
        m_dLaenge2 = 40.0;
        m_dRadius1 = 2.0;
        m_dRadius2 = 4.0;
        m_dSchneidenbreite = 10.0;
        m_dVorschubBohren = 0.8;
        m_dVorschubFraesen = 1.6;
        m_dDrehzahl = 15000.0;
        m_dSpitzenlaenge = 2.0;
        m_dStufe1 = 15.0;
        m_dStufe2 = 1.0;
        m_dStufe3 = 3.0;
        break;
    case kDoppelWinkelkopf:
        m_strArtikelNr = "704639";
        m_dHalterLaenge = 185.5;
        m_dHalterRadius = 66.0;
        m_dWz1Versatz_X = 66.0;
        m_dWz1Versatz_Z = 150.0;
        m_dWz2Versatz_X = 63.0;
        m_dWz2Versatz_Z = 150.0;
        break;
    case kKombiGewindebohrer:
        m_dLaenge1 = 170.0;
        m_dLaenge2 = 40.0;
        // The radii are the reverse of the plain tap's: radius 1 is half the 4.2 mm core hole and
        // radius 2 half the 5 mm thread. The plain drilling feed and speed stand beside a separate
        // pair for cutting the thread.
        m_dRadius1 = 2.1;
        m_dRadius2 = 2.5;
        m_dVorschubBohren = 1.7;
        m_dDrehzahl = 15000.0;
        m_dGewindegroesse = 5.0;
        m_dKernloch = 4.2;
        m_dSteigung = 0.8;
        m_dVorschubFaktor = 0.95;
        m_dGewindeDrehzahl = 445.0;
        m_dGewindeVorschub = 0.3382;
        m_dStufe3 = 5.0;
        m_dSpitzenlaenge = 1.0;
        m_nRichtung = 1;
        m_nGewindeart = 1;
        break;
    case kSenker:
        m_dLaenge1 = 160.0;
        m_dRadius1 = 15.0;
        m_dRadius2 = 10.0;
        m_dSchneidenbreite = 15.0;
        m_dVorschubBohren = 0.8;
        m_dDrehzahl = 10000.0;
        m_dRadius3 = 2.0;
        m_dWinkel = 90.0;
        m_dSpitzenlaenge = 0.0;
        break;
    default: return false;
    }
    return true;
}

std::string CToolData::GetDiameterText() const
{
    if (!IsToolType(m_nWzTyp) || m_nWzTyp == kDorn || m_nWzTyp == kDoppelWinkelkopf)
        return {};
    // Taps show the thread size instead of twice radius 1, which for the default combined tap
    // would give the core hole, 4.20 mm, and not M5.
    if (m_nWzTyp == kGewindebohrer || m_nWzTyp == kKombiGewindebohrer) {
        const int size = krv::TruncateToInt(m_dGewindegroesse);
        return m_dGewindegroesse < 10.0 ? krv::Format("M%1d", size) : krv::Format("M%2d", size);
    }
    // The number is padded to six characters so that list columns line up: radius 1.6 gives "
    // 3.20 mm".
    return krv::Format("%6.2f mm", 2.0 * m_dRadius1);
}

std::string CToolData::GetLengthText() const
{
    if (!IsToolType(m_nWzTyp) || m_nWzTyp == kDorn || m_nWzTyp == kDoppelWinkelkopf)
        return {};
    return krv::Format("%6.2f mm", m_dLaenge1);
}

std::string CToolData::GetCuttingWidthText() const
{
    // The type decides, not the value, so a width left in a record of another type is not shown.
    switch (m_nWzTyp) {
    case kFraeser:
    case kScheibenfraeser:
    case kFormfraeserAK:
    case kFormfraeser:
    case kStufenfraeser: return krv::Format("%5.1f mm", m_dSchneidenbreite);
    default: return {};
    }
}

std::string CToolData::GetThreadSizeText() const
{
    // Looks at the thread size alone and not at the tool type; a size of 0, as in a fresh record,
    // gives an empty text.
    switch (krv::TruncateToInt(m_dGewindegroesse)) {
    case 3: return "M3";
    case 4: return "M4";
    case 5: return "M5";
    case 6: return "M6";
    case 8: return "M8";
    case 10: return "M10";
    case 12: return "M12";
    case 16: return "M16";
    default: return {};
    }
}

std::string CToolData::GetDirectionText() const
{
    if (m_nRichtung == 1)
        return LoadHostText(kHostTextDirection1);
    if (m_nRichtung == 2)
        return LoadHostText(kHostTextDirection2);
    return {};
}

std::string CToolData::GetTypName() const
{
    return GetToolTypeName(m_nWzTyp);
}

// Goes by the type passed in, not by the record's own, while the lengths come from the record.
// With the defaults a drill has 170 - 0 - 110 = 60 mm and a step drill 170 - 40 - 110 = 20 mm.
double CToolData::GetUsableLength(int type) const
{
    switch (type) {
    case kBohrer:
    case kFraeser:
    case kStufenbohrer:
    case kGewindebohrer:
    case kStufenfraeser: return m_dLaenge1 - m_dLaenge2 - m_dHalterLaenge;
    case kKombiGewindebohrer: return 2259.0;
    default: return 0.0;
    }
}

double CToolData::GetMaxRadius() const
{
    // The holder counts too and often wins: a default drill gives 25 from its holder, not 1.6,
    // while a default disc cutter gives its own 100.
    return std::max({m_dRadius1, m_dRadius2, m_dRadius3, m_dHalterRadius, m_dRadius4});
}

void CToolData::Serialize(CArchive& ar)
{
    // The place record stands before the class tag of the tool, so it is handled before the schema
    // is known.
    m_ToolPlace.Serialize(ar);

    // Stays 11 when storing, so each schema test below holds and a full record is written; when
    // loading, ReadClass replaces it with the schema of the record.
    unsigned schema = 11;
    if (ar.IsStoring())
        ar.WriteClass(RUNTIME_CLASS(CToolData));
    else
        ar.ReadClass(RUNTIME_CLASS(CToolData), &schema);

    // Fields that every schema holds.
    Fields(ar, m_dExtra1, m_dExtra2, m_nExtra1, m_nExtra2, m_nExtra3, m_nFlags, m_dLaenge1, m_dLaenge2, m_dRadius1,
           m_dRadius2, m_dSchneidenbreite, m_dVorschubBohren, m_dVorschubFraesen, m_dDrehzahl, m_dHalterLaenge,
           m_dHalterRadius, m_nWzTyp, m_strHalterName, m_nExtra4, m_nGewindeart, m_dGewindegroesse, m_nRichtung,
           m_nExtra5, m_nExtra6, m_nExtra7, m_nAufDoppelWinkelkopf, m_nExtra8, m_dExtra3, m_dExtra4, m_dExtra5,
           m_dExtra6, m_dExtra7, m_dExtra8, m_strZusatz, m_dKernloch, m_dSteigung, m_dVorschubFaktor, m_nExtra9,
           m_dExtra9, m_dLaenge3, m_dRadius3, m_strFormText, m_dExtra10, m_dRadius4, m_dWinkel, m_dSpitzenlaenge);
    if (schema >= 2)
        Fields(ar, m_dStufe1, m_dStufe2, m_dStufe3);
    if (schema >= 3)
        Fields(ar, m_nExtra10, m_nExtra11, m_nExtra12, m_dExtra14, m_nExtra13);
    // The ident is read in this block and the place before it, so the sub-number can be set only
    // once the field list is through.
    if (schema >= 4) {
        Fields(ar, m_bHauptfixlage, m_strArtikelNr, m_dScheibe1, m_dScheibe2, m_nIdentNr, m_nWz1IdentNr,
               m_dWz1Versatz_X, m_dWz1Versatz_Y, m_dWz1Versatz_Z, m_nWz2IdentNr, m_dWz2Versatz_X, m_dWz2Versatz_Y,
               m_dWz2Versatz_Z);
        // The place record does not hold the sub-number of a mounted tool.
        if (ar.IsLoading() && m_ToolPlace.m_nArt == CToolPlace::kArtMounted)
            m_ToolPlace.m_nSubNr = m_nIdentNr;
    } else if (ar.IsLoading()) {
        // Records before schema 4: upgrade to the fields that came with it.
        m_bHauptfixlage = true;
        // Before schema 4 a form cutter had its article in the form text; that field itself keeps
        // its value and is stored again.
        if (m_nWzTyp == kFormfraeser)
            m_strArtikelNr = m_strFormText;
        // The old record had no disc values, so they are derived from the lengths: length 120,
        // width 3.5 and holder 110 give disc 1 = 3.5 and disc 2 = 6.5.
        if (m_nWzTyp == kScheibenfraeser) {
            m_dScheibe1 = m_dSchneidenbreite;
            m_dScheibe2 = m_dLaenge1 - m_dSchneidenbreite - m_dHalterLaenge;
        }
        // Cleared explicitly, because the object being read into may still hold idents and offsets
        // from earlier use.
        m_nIdentNr = 0;
        m_nWz1IdentNr = 0;
        m_nWz2IdentNr = 0;
        m_dWz1Versatz_X = m_dWz1Versatz_Y = m_dWz1Versatz_Z = 0.0;
        m_dWz2Versatz_X = m_dWz2Versatz_Y = m_dWz2Versatz_Z = 0.0;
    }
    // Schemas 5 and 8 have no test of their own: their records are read with the same steps as 4
    // and 7.
    if (schema >= 6)
        Fields(ar, m_dGewindeDrehzahl, m_dGewindeVorschub);
    if (schema >= 7)
        m_PreDrillData.Serialize(ar);
    if (schema >= 9)
        Fields(ar, m_dExtra15, m_bExtra1);
    if (schema >= 10)
        Fields(ar, m_nExtra14, m_nExtra15);
    if (schema >= 11)
        Field(ar, m_bExtra2);
}

namespace {

// Bit for bit: -0 and 0 differ, a NaN equals the same NaN.
bool Same(double a, double b)
{
    // With == a NaN would differ from itself, and a record holding one would never equal its own
    // copy.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SamePreDrill(const CPreDrillData& a, const CPreDrillData& b)
{
    return SameToolPlace(a.m_PreDrillPlace, b.m_PreDrillPlace) && a.m_nPreDrillMode == b.m_nPreDrillMode &&
           Same(a.m_dPreDrillWert1, b.m_dPreDrillWert1) && Same(a.m_dPreDrillWert2, b.m_dPreDrillWert2);
}

}  // namespace

bool SameToolRecord(const CToolData& a, const CToolData& b)
{
    // Stops the build when the size of the record changes, as a reminder to extend the comparison.
    // A small field that fits into existing padding leaves the size alone and has to be added
    // without this help. The number also depends on the size of the library's strings.
    static_assert(sizeof(CToolData) == 720, "compare every field of CToolData");
    // The terms follow the declaration order of the fields, which lets the list be checked against
    // the class line by line.
    return SameToolPlace(a.m_ToolPlace, b.m_ToolPlace) && Same(a.m_dExtra1, b.m_dExtra1) &&
           Same(a.m_dExtra2, b.m_dExtra2) && a.m_nExtra1 == b.m_nExtra1 && a.m_nExtra2 == b.m_nExtra2 &&
           a.m_nExtra3 == b.m_nExtra3 && a.m_nFlags == b.m_nFlags && Same(a.m_dLaenge1, b.m_dLaenge1) &&
           Same(a.m_dLaenge2, b.m_dLaenge2) && Same(a.m_dRadius1, b.m_dRadius1) && Same(a.m_dRadius2, b.m_dRadius2) &&
           Same(a.m_dSchneidenbreite, b.m_dSchneidenbreite) && Same(a.m_dVorschubBohren, b.m_dVorschubBohren) &&
           Same(a.m_dVorschubFraesen, b.m_dVorschubFraesen) && Same(a.m_dDrehzahl, b.m_dDrehzahl) &&
           Same(a.m_dHalterLaenge, b.m_dHalterLaenge) && Same(a.m_dHalterRadius, b.m_dHalterRadius) &&
           a.m_nWzTyp == b.m_nWzTyp && a.m_strHalterName == b.m_strHalterName && a.m_nExtra4 == b.m_nExtra4 &&
           a.m_nGewindeart == b.m_nGewindeart && Same(a.m_dGewindegroesse, b.m_dGewindegroesse) &&
           a.m_nRichtung == b.m_nRichtung && a.m_nExtra5 == b.m_nExtra5 && a.m_nExtra6 == b.m_nExtra6 &&
           a.m_nExtra7 == b.m_nExtra7 && a.m_nAufDoppelWinkelkopf == b.m_nAufDoppelWinkelkopf &&
           a.m_nExtra8 == b.m_nExtra8 && Same(a.m_dExtra3, b.m_dExtra3) && Same(a.m_dExtra4, b.m_dExtra4) &&
           Same(a.m_dExtra5, b.m_dExtra5) && Same(a.m_dExtra6, b.m_dExtra6) && Same(a.m_dExtra7, b.m_dExtra7) &&
           Same(a.m_dExtra8, b.m_dExtra8) && a.m_strZusatz == b.m_strZusatz && Same(a.m_dKernloch, b.m_dKernloch) &&
           Same(a.m_dSteigung, b.m_dSteigung) && Same(a.m_dVorschubFaktor, b.m_dVorschubFaktor) &&
           a.m_nExtra9 == b.m_nExtra9 && Same(a.m_dExtra9, b.m_dExtra9) && Same(a.m_dLaenge3, b.m_dLaenge3) &&
           Same(a.m_dRadius3, b.m_dRadius3) && a.m_strFormText == b.m_strFormText && Same(a.m_dExtra10, b.m_dExtra10) &&
           Same(a.m_dRadius4, b.m_dRadius4) && Same(a.m_dWinkel, b.m_dWinkel) &&
           Same(a.m_dSpitzenlaenge, b.m_dSpitzenlaenge) && Same(a.m_dStufe1, b.m_dStufe1) &&
           Same(a.m_dStufe2, b.m_dStufe2) && Same(a.m_dStufe3, b.m_dStufe3) && a.m_nExtra10 == b.m_nExtra10 &&
           a.m_nExtra11 == b.m_nExtra11 && a.m_nExtra12 == b.m_nExtra12 && Same(a.m_dExtra14, b.m_dExtra14) &&
           a.m_nExtra13 == b.m_nExtra13 && a.m_bHauptfixlage == b.m_bHauptfixlage &&
           a.m_strArtikelNr == b.m_strArtikelNr && Same(a.m_dScheibe1, b.m_dScheibe1) &&
           Same(a.m_dScheibe2, b.m_dScheibe2) && a.m_nIdentNr == b.m_nIdentNr && a.m_nWz1IdentNr == b.m_nWz1IdentNr &&
           Same(a.m_dWz1Versatz_X, b.m_dWz1Versatz_X) && Same(a.m_dWz1Versatz_Y, b.m_dWz1Versatz_Y) &&
           Same(a.m_dWz1Versatz_Z, b.m_dWz1Versatz_Z) && a.m_nWz2IdentNr == b.m_nWz2IdentNr &&
           Same(a.m_dWz2Versatz_X, b.m_dWz2Versatz_X) && Same(a.m_dWz2Versatz_Y, b.m_dWz2Versatz_Y) &&
           Same(a.m_dWz2Versatz_Z, b.m_dWz2Versatz_Z) && Same(a.m_dGewindeDrehzahl, b.m_dGewindeDrehzahl) &&
           Same(a.m_dGewindeVorschub, b.m_dGewindeVorschub) && SamePreDrill(a.m_PreDrillData, b.m_PreDrillData) &&
           Same(a.m_dExtra15, b.m_dExtra15) && a.m_bExtra1 == b.m_bExtra1 && a.m_nExtra14 == b.m_nExtra14 &&
           a.m_nExtra15 == b.m_nExtra15 && a.m_bExtra2 == b.m_bExtra2;
}

// Reports one problem at a time, the first in table order, so a record with several bad values
// shows the next one only after the first is corrected.
std::string ToolValueProblem(const CToolData& t)
{
    // Lengths, radii, feeds and speeds: from 0 to far beyond any tool or
    // spindle; offsets of mounted tools either way; spare values of a sane size.
    constexpr krv::ValueRange kSize{0.0, 1.0e5};
    constexpr krv::ValueRange kAngle{-360.0, 360.0};
    constexpr krv::ValueRange kOffset{-1.0e5, 1.0e5};
    // Also used for step and disc values, since these may be negative: the upgrade of an old disc
    // cutter with length 113.25, width 3.5 and holder 110 gives disc 2 = -0.25.
    constexpr krv::ValueRange kSpare{-1.0e9, 1.0e9};
    struct Value {
        const char* name;
        double value;
        krv::ValueRange range;
    };
    const Value values[] = {
        {"length 1", t.m_dLaenge1, kSize},
        {"length 2", t.m_dLaenge2, kSize},
        {"length 3", t.m_dLaenge3, kSize},
        {"radius 1", t.m_dRadius1, kSize},
        {"radius 2", t.m_dRadius2, kSize},
        {"radius 3", t.m_dRadius3, kSize},
        {"radius 4", t.m_dRadius4, kSize},
        {"cutting width", t.m_dSchneidenbreite, kSize},
        {"plunge feed", t.m_dVorschubBohren, kSize},
        {"milling feed", t.m_dVorschubFraesen, kSize},
        {"spindle speed", t.m_dDrehzahl, kSize},
        {"holder length", t.m_dHalterLaenge, kSize},
        {"holder radius", t.m_dHalterRadius, kSize},
        {"thread size", t.m_dGewindegroesse, kSize},
        {"core hole", t.m_dKernloch, kSize},
        {"thread pitch", t.m_dSteigung, kSize},
        {"feed factor", t.m_dVorschubFaktor, kSize},
        {"angle", t.m_dWinkel, kAngle},
        {"tip length", t.m_dSpitzenlaenge, kSize},
        {"step 1", t.m_dStufe1, kSpare},
        {"step 2", t.m_dStufe2, kSpare},
        {"step 3", t.m_dStufe3, kSpare},
        {"disc 1", t.m_dScheibe1, kSpare},
        {"disc 2", t.m_dScheibe2, kSpare},
        {"tool 1 offset X", t.m_dWz1Versatz_X, kOffset},
        {"tool 1 offset Y", t.m_dWz1Versatz_Y, kOffset},
        {"tool 1 offset Z", t.m_dWz1Versatz_Z, kOffset},
        {"tool 2 offset X", t.m_dWz2Versatz_X, kOffset},
        {"tool 2 offset Y", t.m_dWz2Versatz_Y, kOffset},
        {"tool 2 offset Z", t.m_dWz2Versatz_Z, kOffset},
        {"thread cutting speed", t.m_dGewindeDrehzahl, kSize},
        {"thread cutting feed", t.m_dGewindeVorschub, kSize},
        {"pre-drilling value 1", t.m_PreDrillData.m_dPreDrillWert1, kSpare},
        {"pre-drilling value 2", t.m_PreDrillData.m_dPreDrillWert2, kSpare},
        {"spare value 1", t.m_dExtra1, kSpare},
        {"spare value 2", t.m_dExtra2, kSpare},
        {"spare value 3", t.m_dExtra3, kSpare},
        {"spare value 4", t.m_dExtra4, kSpare},
        {"spare value 5", t.m_dExtra5, kSpare},
        {"spare value 6", t.m_dExtra6, kSpare},
        {"spare value 7", t.m_dExtra7, kSpare},
        {"spare value 8", t.m_dExtra8, kSpare},
        {"spare value 9", t.m_dExtra9, kSpare},
        {"spare value 10", t.m_dExtra10, kSpare},
        {"spare value 14", t.m_dExtra14, kSpare},
        {"spare value 15", t.m_dExtra15, kSpare},
    };
    // The finite test stands before the range test, so a NaN is caught without relying on how a
    // range compares it. A radius 1 of -1 is reported under the name "radius 1" with the value -1
    // and the allowed range.
    for (const Value& v : values)
        if (!std::isfinite(v.value) || !v.range.Contains(v.value))
            return krv::ValueRangeText(v.name, krv::Format("%g", v.value), v.range);
    return {};
}
