#pragma once
// CAchsEndschalter: one axis limit-switch record of the older control
// software's machine data. Only read (the record form of CMaschinenDaten);
// storing writes nothing.
//
// Record (after its class reference): from schema 13 on six doubles, the six
// limit values in order; below schema 13 nothing.

#include <array>

#include "platform/Object.h"

class CAchsEndschalter : public CObject {
    DECLARE_SERIAL(CAchsEndschalter)

public:
    static constexpr unsigned kSchema = 16;

    CAchsEndschalter() = default;
    CAchsEndschalter(const CAchsEndschalter&) = default;
    CAchsEndschalter& operator=(const CAchsEndschalter&) = default;
    ~CAchsEndschalter() override = default;

    // Reads the record of the schema its class reference carried
    // (CArchive::GetObjectSchema); nothing when storing.
    void Serialize(CArchive& ar) override;
    // The same with the schema given.
    void Read(CArchive& ar, unsigned schema);

    std::array<double, 6> m_dWerte{};  // the six limit values
};
