/*
 * Turns legacy record objects into archive bytes held in memory. ArchiveBytes opens a storing
 * archive on a memory file and passes a writer to the given function, whose calls decide which
 * records follow one another; the functions at the end do this for whole files. A record method
 * writes a class tag and then the fields, adding groups as the schema rises. Some classes have an
 * import form and a record form that can differ in their fields at the same schema, so the form
 * must suit the reader as well.
 */
#pragma once
// Writes the archives of the older control software - "Konfiguration_<n>",
// "MaschineData_<n>" and "WzVerwaltung_<n>" - in any schema, from the
// module's legacy record classes, for test fixtures and the legacy example
// installation. The module itself only reads these files.
//
// Each record is written with a class tag that carries the schema asked for;
// within one archive every record of a class shares the schema of its first
// tag (later tags are back references). The fields are those of the schema,
// in the order the readers expect (see the record classes' headers).
// Header-only, so that the writer program, the tests and the fuzz seeds
// share it without a library of their own.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "machine/Aufspannplatz.h"
#include "machine/MaschinenDaten.h"
#include "machine/MaschinenDatenTyp.h"
#include "machine/SpannbockDaten.h"
#include "machine/WzDaten.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"

namespace krv::legacy {

class LegacyArchiveWriter {
public:
    explicit LegacyArchiveWriter(CArchive& ar) : ar_(ar) {}

    // The class tag of cls with another schema.
    void Tag(const CRuntimeClass* cls, unsigned schema)
    {
        // One CRuntimeClass object serves each pair of class name and schema. An archive of the
        // MFC kind knows a class by its address, so handing out the same object again is what lets
        // later tags become back references. The copy differs from the real class in its schema
        // alone, and the real one stays unchanged.
        auto& fake = classes_[{cls->m_lpszClassName, schema}];
        if (!fake)
            fake = std::make_unique<CRuntimeClass>(
                CRuntimeClass{cls->m_lpszClassName, schema, cls->m_pfnCreateObject, cls->m_pBaseClass});
        ar_.WriteClass(fake.get());
    }

    void MaschinenDatenImport(const CMaschinenDaten& d, unsigned schema)
    {
        Tag(RUNTIME_CLASS(CMaschinenDaten), schema);
        MaschinenDatenCommon(d, schema);
        // From schema 6 on the import form adds the y values of two table positions and one
        // vector, where the record form adds nothing until schema 8.
        if (schema >= 6) {
            ar_ << TablePosition(d, 0).y << TablePosition(d, 1).y;
            ar_ << d.m_Vektor.x << d.m_Vektor.y << d.m_Vektor.z;
        }
    }

    void MaschinenDatenRecord(const CMaschinenDaten& d, unsigned schema)
    {
        Tag(RUNTIME_CLASS(CMaschinenDaten), schema);
        MaschinenDatenCommon(d, schema);
        // The steps add up: schema 12 writes the groups and reserves 25 to 27, but not
        // m_AchsEndschalter, which starts at 14. Schemas 6 and 7 end with the common part.
        if (schema >= 8)
            ar_ << I32(d.m_nAnzahlBearbeitungsgruppen) << I32(d.m_nReserve25);
        if (schema >= 11)
            ar_ << I32(d.m_nReserve26);
        if (schema >= 12)
            ar_ << I32(d.m_nReserve27);
        if (schema >= 14) {
            ar_.WriteCount(d.m_AchsEndschalter.size());
            // The nested records take the machine record's schema, so their values, due from
            // schema 13, are always present here.
            for (const CAchsEndschalter& s : d.m_AchsEndschalter)
                AchsEndschalter(s, schema);
        }
        if (schema >= 15)
            ar_ << I32(d.m_nReserve29);
        if (schema >= 16)
            ar_ << I32(d.m_nReserve30[0]) << I32(d.m_nReserve30[1]);
    }

    void AchsEndschalter(const CAchsEndschalter& s, unsigned schema)
    {
        Tag(RUNTIME_CLASS(CAchsEndschalter), schema);
        if (schema >= 13)
            for (double v : s.m_dWerte)
                ar_ << v;
    }

    void SpannbockDaten(const CSpannbockDaten& b, unsigned schema, bool recordForm)
    {
        Tag(RUNTIME_CLASS(CSpannbockDaten), schema);
        // Value 16 does not follow value 15 directly: the flag bytes stand between them, and a
        // reader has to take them in this order.
        for (int n = 1; n <= 15; ++n)
            ar_ << b.Wert(n);
        for (unsigned char f : b.m_nFlag)
            ar_ << f;
        ar_ << b.Wert(16);
        if (schema >= 2)
            for (double v : b.m_dNiederhalter)
                ar_ << v;
        if (schema >= 4)
            ar_ << b.m_dMarkierung_X_Versatz;
        if (recordForm && schema >= 7)
            ar_ << I32(b.m_nSpannbockVariante);
        // Stored in 16 bits, unlike the variant before it; a reader that took four bytes would
        // shift all that follows.
        if (recordForm && schema >= 9)
            ar_ << static_cast<std::int16_t>(b.m_nSpannbockRuecken_Y_Nr);
    }

    void SpannbockDatenArray(const CSpannbockDatenArray& blocks, unsigned schema, bool recordForm)
    {
        ar_.WriteCount(blocks.size());
        for (const CSpannbockDaten& b : blocks)
            SpannbockDaten(b, schema, recordForm);
    }

    // recordForm with backNumber: the place as a TQS machine stores it.
    void Aufspannplatz(const CAufspannplatz& p, unsigned schema, bool recordForm, bool backNumber = false)
    {
        Tag(RUNTIME_CLASS(CAufspannplatz), schema);
        ar_ << p.m_dAnschlagPos_X;
        // The import form is the tag and the x position at any schema; backNumber has no effect
        // there because of this return.
        if (!recordForm)
            return;
        if (schema >= 6)
            ar_ << I32(p.m_nAnschlagTyp);
        if (schema >= 7) {
            // The list length goes out as a plain 32-bit number, not through WriteCount: the list
            // {4, 5} is stored as 2, 4, 5.
            ar_ << p.m_dAnschlagPos_Y << I32(p.m_nSpannbockVariante) << I32(static_cast<int>(p.m_Liste.size()));
            for (int v : p.m_Liste)
                ar_ << I32(v);
        }
        if (schema >= 10 && backNumber)
            ar_ << I32(p.m_nSpannbockRuecken_Y_Nr);
    }

    void AufspannplatzArray(const CAufspannplatzArray& places, unsigned schema, bool recordForm,
                            bool backNumber = false)
    {
        ar_.WriteCount(places.size());
        for (const CAufspannplatz& p : places)
            Aufspannplatz(p, schema, recordForm, backNumber);
    }

    void MaschinenDatenTypImport(const CMaschinenDatenTyp& t, unsigned schema)
    {
        Tag(RUNTIME_CLASS(CMaschinenDatenTyp), schema);
        ar_ << t.m_dMaxFuehrungsbahnZPosition;
        if (schema >= 2)
            ar_ << t.m_dOffsetFestanschlagAnfang;
        if (schema >= 3)
            ar_ << I32(t.m_nBarcodeLeserSeriell) << I32(t.m_nBarcodeLeserComIndex);
        if (schema >= 4)
            for (std::uint8_t b : t.m_IpAdresseCNC_Server)
                ar_ << b;
        if (schema >= 5)
            ar_ << I32(t.m_nReserve5);
    }

    // The same schema number means other fields than in the import form: at 4 this form writes a
    // 16-bit reserve and the import form the address bytes, which come here only at 7.
    // m_dOffsetFestanschlagAnfang is not stored in this form.
    void MaschinenDatenTypRecord(const CMaschinenDatenTyp& t, unsigned schema)
    {
        Tag(RUNTIME_CLASS(CMaschinenDatenTyp), schema);
        ar_ << t.m_dMaxFuehrungsbahnZPosition;
        if (schema >= 2)
            ar_ << I32(t.m_nBarcodeLeserSeriell) << I32(t.m_nBarcodeLeserComIndex);
        if (schema >= 3)
            ar_ << I32(t.m_nReserve3);
        if (schema >= 4)
            ar_ << static_cast<std::int16_t>(t.m_nReserve4);
        if (schema >= 5)
            ar_ << I32(t.m_nReserve5);
        if (schema >= 6)
            ar_ << t.m_dReserve6[0] << t.m_dReserve6[1];
        if (schema >= 7)
            for (std::uint8_t b : t.m_IpAdresseCNC_Server)
                ar_ << b;
        if (schema >= 8)
            ar_ << I32(t.m_nReserve8) << t.m_dReserve8;
        if (schema >= 9)
            ar_ << I32(t.m_nReserve9);
        if (schema >= 10)
            ar_ << I32(t.m_nReserve10);
        if (schema >= 11)
            for (double v : t.m_dReserve11)
                ar_ << v;
    }

    void WzDaten(const CWzDaten& w, unsigned schema)
    {
        Tag(RUNTIME_CLASS(CWzDaten), schema);
        ar_ << I16(w.m_nPlatzNr) << w.m_dExtra1 << w.m_dExtra2;
        ar_ << I16(w.m_nExtra1) << I16(w.m_nExtra2) << I16(w.m_nExtra3) << I16(w.m_nFlags);
        ar_ << w.m_dLaenge1 << w.m_dLaenge2 << w.m_dRadius1 << w.m_dRadius2 << w.m_dSchneidenbreite
            << w.m_dVorschubBohren << w.m_dVorschubFraesen << w.m_dDrehzahl << w.m_dHalterLaenge << w.m_dHalterRadius;
        ar_ << I16(w.m_nWzTyp);
        ar_.WriteString(w.m_strHalterName);
        ar_ << I32(w.m_nExtra4) << I16(w.m_nGewindeart) << w.m_dGewindegroesse << I16(w.m_nRichtung);
        if (schema >= 2)
            ar_ << I32(w.m_nExtra5) << I32(w.m_nExtra6) << I32(w.m_nExtra7);
        if (schema >= 3)
            ar_ << I32(w.m_nAufDoppelWinkelkopf) << I32(w.m_nExtra8) << w.m_dExtra3 << w.m_dExtra4;
        if (schema >= 4)
            ar_ << w.m_dExtra5 << w.m_dExtra6 << w.m_dExtra7 << w.m_dExtra8;
        // There is no step for schema 6, so such a record has the same fields as one of schema 5.
        if (schema >= 5) {
            ar_.WriteString(w.m_strZusatz);
            ar_ << w.m_dKernloch << w.m_dSteigung << w.m_dVorschubFaktor;
        }
        if (schema >= 7)
            ar_ << I16(w.m_nExtra9) << w.m_dExtra9 << w.m_dLaenge3 << w.m_dRadius3;
        if (schema >= 8)
            ar_.WriteString(w.m_strFormText);
        if (schema >= 9)
            ar_ << w.m_dExtra10 << w.m_dRadius4;
        if (schema >= 10)
            ar_ << w.m_dWinkel;
        if (schema >= 11)
            ar_ << w.m_dSpitzenlaenge;
        if (schema >= 12)
            ar_ << w.m_dWert23;
    }

    void WzDatenArray(const CWzDatenArray& tools, unsigned schema)
    {
        ar_.WriteCount(tools.size());
        for (const CWzDaten& w : tools)
            WzDaten(w, schema);
    }

private:
    static std::int32_t I32(int v) { return static_cast<std::int32_t>(v); }
    // Values must lie within -32768 to 32767 to survive, as only the low 16 bits are kept; 40000
    // would be stored as -25536.
    static std::int16_t I16(int v) { return static_cast<std::int16_t>(v); }
    static CVektor TablePosition(const CMaschinenDaten& d, std::size_t i)
    {
        // A missing table position is written as a default vector's y, so the number of fields
        // does not depend on how many positions the record has.
        return i < d.m_VektorTischpositionen.size() ? d.m_VektorTischpositionen[i] : CVektor();
    }

    void MaschinenDatenCommon(const CMaschinenDaten& d, unsigned schema)
    {
        for (double v : d.m_dWert)
            ar_ << v;
        ar_ << I16(d.m_nSpannbockAnzahl) << I16(d.m_nReserve18);
        if (schema >= 2) {
            for (double v : d.m_dNiederhalter)
                ar_ << v;
            ar_ << I32(d.m_bHaltenMitEinemSpannbock);
        }
        // These counts are 16 bits wide, while m_nWzTestgrenze below takes 32. Schema 4 writes the
        // same fields as schema 3.
        if (schema >= 3)
            ar_ << I16(d.m_nAnzahlWerkzeugplaetze) << I16(d.m_nAnzahlMagazinplaetze);
        if (schema >= 5)
            ar_ << d.m_fMaxWzRadiusReduktion << I32(d.m_nWzTestgrenze);
    }

    CArchive& ar_;
    // Owns the class objects made by Tag. Their addresses must hold for as long as the archive
    // writes tags, so entries are never removed.
    std::map<std::pair<std::string, unsigned>, std::unique_ptr<CRuntimeClass>> classes_;
};

// The bytes of a whole archive written by f(writer).
template <class F>
std::vector<std::uint8_t> ArchiveBytes(F&& f)
{
    CMemFile file;
    {
        // The inner scope ends the archive before the buffer is taken from the file. Close runs
        // while the writer, and with it the class objects behind the tags, still exists.
        CArchive ar(file, CArchive::store);
        LegacyArchiveWriter writer(ar);
        f(writer);
        ar.Close();
    }
    return file.Detach();
}

// A "Konfiguration_<n>" archive in the import form.
inline std::vector<std::uint8_t> KonfigurationBytes(const CMaschinenDaten& md, unsigned mdSchema,
                                                    const CSpannbockDatenArray& blocks, unsigned blockSchema,
                                                    const CAufspannplatzArray& places, unsigned placeSchema)
{
    // The order is machine, blocks, places, with a schema for each; false selects the import form,
    // which leaves out the blocks' variant and back number and all of a place but its x position.
    return ArchiveBytes([&](LegacyArchiveWriter& w) {
        w.MaschinenDatenImport(md, mdSchema);
        w.SpannbockDatenArray(blocks, blockSchema, false);
        w.AufspannplatzArray(places, placeSchema, false);
    });
}

// A "MaschineData_<n>" archive in the import form.
inline std::vector<std::uint8_t> MaschinenDatenTypBytes(const CMaschinenDatenTyp& t, unsigned schema)
{
    return ArchiveBytes([&](LegacyArchiveWriter& w) { w.MaschinenDatenTypImport(t, schema); });
}

// A "WzVerwaltung_<n>" archive.
inline std::vector<std::uint8_t> WzVerwaltungBytes(const CWzDatenArray& tools, unsigned schema)
{
    // The count comes first, so an empty array gives an archive with a count of zero and no class
    // tag.
    return ArchiveBytes([&](LegacyArchiveWriter& w) { w.WzDatenArray(tools, schema); });
}

}  // namespace krv::legacy
