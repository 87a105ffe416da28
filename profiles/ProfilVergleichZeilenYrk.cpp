/*
 * Turns the YRK blocks of two profiles into pairs of texts for a comparison list. A table ties
 * each label number to a function that formats one field, and a single loop applies that function
 * to both records, so both texts of a row share one format.
 */
#include "profiles/ProfilVergleichZeilenYrk.h"

#include <functional>

#include "frame/GlobalMachineManager.h"
#include "platform/Text.h"
#include "profiles/ProfileDataYrk.h"

void ProfilVergleichZeilenYrk(IProfilVergleichListe& liste, const CProfileDataYrk& erstes,
                              const CProfileDataYrk& zweites)
{
    using Block = PROFIL_KENNDATEN_YRK;
    struct Zeile {
        unsigned id;
        std::function<std::string(const Block&)> text;
    };
    // Rounding comes before the comparison of texts: 1.001 and 1.004 both become "1.00" and count
    // as equal.
    auto f = [](double v) { return krv::Format("%02.2f", v); };
    // The order here is the order of the rows, so the numbers are not sorted. Most entries hold f
    // by reference, which is why the table must not outlive this call.
    const Zeile zeilen[] = {
        {34051, [&](const Block& b) { return f(b.m_KollisionskurveMin.z); }},
        {34052, [&](const Block& b) { return f(b.m_KollisionskurveMax.z); }},
        {34054, [&](const Block& b) { return f(b.m_KollisionskurveMin.y); }},
        {34053, [&](const Block& b) { return f(b.m_KollisionskurveMax.y); }},
        {34055, [&](const Block& b) { return f(b.m_HuellkurveMin.z); }},
        {34056, [&](const Block& b) { return f(b.m_HuellkurveMax.z); }},
        {34058, [&](const Block& b) { return f(b.m_HuellkurveMin.y); }},
        {34057, [&](const Block& b) { return f(b.m_HuellkurveMax.y); }},
        {103, [&](const Block& b) { return f(b.m_dMaxSpannbockabstand); }},
        {209, [&](const Block& b) { return f(b.m_dMaxProfilueberstand); }},
        {104, [&](const Block& b) { return f(b.m_dProfilNullpunktY); }},
        {105, [&](const Block& b) { return f(b.m_dProfilNullpunktZ); }},
        {106, [&](const Block& b) { return f(b.m_dAnlagenNullpunktY); }},
        {107, [&](const Block& b) { return f(b.m_dAnlagenNullpunktZ); }},
        {108, [](const Block& b) { return krv::Format("%s", b.m_szAnlagenBez.Get().c_str()); }},
        {110, [](const Block& b) { return krv::Format("%d", b.m_nAnlagenFarbe); }},
        {111, [](const Block& b) { return krv::Format("%d", b.m_nAnlageAlsErweiterung); }},
        {112, [&](const Block& b) { return f(b.m_dMesstasterOffsetY); }},
        {113, [&](const Block& b) { return f(b.m_dMesstasterOffsetZ); }},
    };
    // The label is loaded with the same number that is passed on, so number and text stay matched.
    for (const Zeile& z : zeilen)
        liste.AddCompareRow(z.id, LoadHostText(z.id), z.text(erstes.m_KenndatenYrk), z.text(zweites.m_KenndatenYrk),
                            false);
}
