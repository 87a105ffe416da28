/*
 * Keeps the minimum and maximum of six axes, checks positions and swivel angles against them, and
 * moves the limits to and from archive and XML. Both checks go through one helper per axis and
 * differ only in the axis bits, the sentinel for a missing value and the ranges used. The archive
 * form depends on the order of the values, the XML form on their names, so each reader must mirror
 * its writer.
 */
#include "machine/AxisBoundaries.h"

#include "foundation/Vektor.h"
#include "frame/CamXmlData.h"
#include "platform/Archive.h"
#include "platform/Text.h"

IMPLEMENT_SERIAL(CAxisBoundaries, CObject, VERSIONABLE_SCHEMA | 1)

namespace {

// One axis passes when it is not asked for, not given, or within its range.
bool AxisInRange(bool asked, double value, double undefined, double minimum, double maximum)
{
    // The sentinel is compared exactly, so it must be passed on unaltered; a value that went
    // through arithmetic would be range-checked.
    if (!asked || value == undefined)
        return true;
    // A range with minimum above maximum admits nothing: angle 0 in the initial range 9999.9 to
    // -9999.9 already fails the first comparison.
    return value >= minimum && value <= maximum;
}

}  // namespace

CAxisBoundaries::CAxisBoundaries(double xMin, double xMax, double yMin, double yMax, double zMin, double zMax)
    : m_X_Min_Pos(xMin), m_X_Max_Pos(xMax), m_Y_Min_Pos(yMin), m_Y_Max_Pos(yMax), m_Z_Min_Pos(zMin), m_Z_Max_Pos(zMax)
{}

void CAxisBoundaries::Copy(const CAxisBoundaries& other)
{
    if (this != &other)
        CAxisBoundaries::operator=(other);
}

void CAxisBoundaries::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The class tag goes first because loading expects it before the doubles.
        ar.WriteClass(RUNTIME_CLASS(CAxisBoundaries));
        // The doubles carry no names, so this order is the format and must match the loading
        // branch exactly.
        ar << m_X_Min_Pos << m_X_Max_Pos << m_Y_Min_Pos << m_Y_Max_Pos << m_Z_Min_Pos << m_Z_Max_Pos << m_A_Min_Pos
           << m_A_Max_Pos << m_B_Min_Pos << m_B_Max_Pos << m_C_Min_Pos << m_C_Max_Pos;
    } else {
        unsigned schema = 0;
        // The schema is fetched because ReadClass delivers it, but the layout below does not
        // depend on it.
        ar.ReadClass(RUNTIME_CLASS(CAxisBoundaries), &schema);
        ar >> m_X_Min_Pos >> m_X_Max_Pos >> m_Y_Min_Pos >> m_Y_Max_Pos >> m_Z_Min_Pos >> m_Z_Max_Pos >> m_A_Min_Pos >>
            m_A_Max_Pos >> m_B_Min_Pos >> m_B_Max_Pos >> m_C_Min_Pos >> m_C_Max_Pos;
    }
}

bool CAxisBoundaries::CheckPosition(const CVektor& p, int axes, std::string& text) const
{
    const double u = CVektor::kUndefiniert;
    // Each bit test turns into a bool, so any nonzero result asks for the axis. With axes = 0x05,
    // X and Z are checked and Y passes whatever its value.
    const bool ok = AxisInRange(axes & kAxisX, p.x, u, m_X_Min_Pos, m_X_Max_Pos) &&
                    AxisInRange(axes & kAxisY, p.y, u, m_Y_Min_Pos, m_Y_Max_Pos) &&
                    AxisInRange(axes & kAxisZ, p.z, u, m_Z_Min_Pos, m_Z_Max_Pos);
    // The message is appended, so one text can collect several failed checks. It lists all three
    // axes, including those not asked for.
    if (!ok)
        text +=
            krv::Format("\r\nPosition out of range: %1.1lf  %1.1lf  %1.1lf\r\nMin position ( %1.1lf  %1.1lf  "
                        "%1.1lf )\r\nMax position( %1.1lf  %1.1lf  %1.1lf )\r\n",
                        p.x, p.y, p.z, m_X_Min_Pos, m_Y_Min_Pos, m_Z_Min_Pos, m_X_Max_Pos, m_Y_Max_Pos, m_Z_Max_Pos);
    return ok;
}

bool CAxisBoundaries::CheckRotation(const CSchwenkwinkel& w, int axes, std::string& text) const
{
    const double u = CSchwenkwinkel::kUnset;
    // The angle bits start at 0x10 and do not overlap the position bits, so one mask can serve
    // both checks; each ignores the other's bits.
    const bool ok = AxisInRange(axes & kAxisA, w.A, u, m_A_Min_Pos, m_A_Max_Pos) &&
                    AxisInRange(axes & kAxisB, w.B, u, m_B_Min_Pos, m_B_Max_Pos) &&
                    AxisInRange(axes & kAxisC, w.C, u, m_C_Min_Pos, m_C_Max_Pos);
    if (!ok)
        text +=
            krv::Format("\r\nRotation out of range: %1.1lf  %1.1lf  %1.1lf\r\nMin position ( %1.1lf  %1.1lf  "
                        "%1.1lf )\r\nMax position( %1.1lf  %1.1lf  %1.1lf )\r\n",
                        w.A, w.B, w.C, m_A_Min_Pos, m_B_Min_Pos, m_C_Min_Pos, m_A_Max_Pos, m_B_Max_Pos, m_C_Max_Pos);
    return ok;
}

void CAxisBoundaries::WriteXml(CCamXmlData& xml, const std::string& s) const
{
    // The key strings are the stored format: renaming a member must not change them, or existing
    // files no longer match.
    xml.SetData(s, "m_X_Min_Pos", m_X_Min_Pos);
    xml.SetData(s, "m_X_Max_Pos", m_X_Max_Pos);
    xml.SetData(s, "m_Y_Min_Pos", m_Y_Min_Pos);
    xml.SetData(s, "m_Y_Max_Pos", m_Y_Max_Pos);
    xml.SetData(s, "m_Z_Min_Pos", m_Z_Min_Pos);
    xml.SetData(s, "m_Z_Max_Pos", m_Z_Max_Pos);
    xml.SetData(s, "m_A_Min_Pos", m_A_Min_Pos);
    xml.SetData(s, "m_A_Max_Pos", m_A_Max_Pos);
    xml.SetData(s, "m_B_Min_Pos", m_B_Min_Pos);
    xml.SetData(s, "m_B_Max_Pos", m_B_Max_Pos);
    xml.SetData(s, "m_C_Min_Pos", m_C_Min_Pos);
    xml.SetData(s, "m_C_Max_Pos", m_C_Max_Pos);
}

void CAxisBoundaries::ReadXml(const CCamXmlData& xml, const std::string& s)
{
    // The keys must stay identical to those in WriteXml.
    xml.GetData(s, "m_X_Min_Pos", m_X_Min_Pos);
    xml.GetData(s, "m_X_Max_Pos", m_X_Max_Pos);
    xml.GetData(s, "m_Y_Min_Pos", m_Y_Min_Pos);
    xml.GetData(s, "m_Y_Max_Pos", m_Y_Max_Pos);
    xml.GetData(s, "m_Z_Min_Pos", m_Z_Min_Pos);
    xml.GetData(s, "m_Z_Max_Pos", m_Z_Max_Pos);
    xml.GetData(s, "m_A_Min_Pos", m_A_Min_Pos);
    xml.GetData(s, "m_A_Max_Pos", m_A_Max_Pos);
    xml.GetData(s, "m_B_Min_Pos", m_B_Min_Pos);
    xml.GetData(s, "m_B_Max_Pos", m_B_Max_Pos);
    xml.GetData(s, "m_C_Min_Pos", m_C_Min_Pos);
    xml.GetData(s, "m_C_Max_Pos", m_C_Max_Pos);
}

bool CAxisBoundaries::operator==(const CAxisBoundaries& o) const
{
    // The comparison is exact, without tolerance, so limits that differ only by rounding count as
    // different.
    return m_X_Min_Pos == o.m_X_Min_Pos && m_X_Max_Pos == o.m_X_Max_Pos && m_Y_Min_Pos == o.m_Y_Min_Pos &&
           m_Y_Max_Pos == o.m_Y_Max_Pos && m_Z_Min_Pos == o.m_Z_Min_Pos && m_Z_Max_Pos == o.m_Z_Max_Pos &&
           m_A_Min_Pos == o.m_A_Min_Pos && m_A_Max_Pos == o.m_A_Max_Pos && m_B_Min_Pos == o.m_B_Min_Pos &&
           m_B_Max_Pos == o.m_B_Max_Pos && m_C_Min_Pos == o.m_C_Min_Pos && m_C_Max_Pos == o.m_C_Max_Pos;
}
