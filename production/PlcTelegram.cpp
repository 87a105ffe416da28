/*
 * Encodes requests to the PLC and applies its replies to the CPLC_Daten_Krv record. The Make
 * functions fill a zeroed telegram through the little-endian accessors and seal it last.
 * EvaluateReply checks size, checksum and error code in that order before it looks at the telegram
 * code, and passes a status reply on to EvaluateStatusTelegram. The record carries the handshake
 * between both directions: FillDataTelegram marks an abort or number request as sent, and a later
 * status reply showing 0 in the same float clears it.
 */
#include "production/PlcTelegram.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "production/PLC_Daten_Krv.h"

namespace krv::plc {

namespace {

constexpr std::size_t kChecksumOffset = 12;
// Same value as kUnset: -9999999 lies below 2^24 in magnitude, so float and double both hold it
// exactly and == works between them.
constexpr double kUnbekannt = -9999999.0;
constexpr double kSchwenkversatzSchwelle = 0.005;
constexpr double kSpannbockSchwelle = 5.0;

// Offsets of the structured status area.
constexpr std::size_t kFehlerArt4568[4] = {284, 288, 292, 296};
constexpr std::size_t kAchsen1[4] = {344, 348, 352, 356};
constexpr std::size_t kAchsen1Status[4] = {392, 394, 396, 398};
constexpr std::size_t kAchsen2[4] = {416, 420, 424, 428};
constexpr std::size_t kAchsen2Status[4] = {464, 466, 468, 470};

// Float indexes.
constexpr int kFehlerArt1 = 420;
constexpr int kWerte430 = 430;
constexpr int kWert450 = 450;
constexpr int kAngehalten = 451;
constexpr int kLaeuft = 452;
constexpr int kFlag453 = 453;
constexpr int kFlags455 = 455;
constexpr int kTeilFertig = 458;
constexpr int kMagazinWort = 459;
constexpr int kStart = 470;
constexpr int kDritte = 471;
constexpr int kWeiter = 480;
constexpr int kAbbruch = 481;
constexpr int kNummer = 483;
constexpr int kPlatzMasken = 522;
constexpr int kWert526 = 526;
constexpr int kWerkzeug = 610;
constexpr int kSpannboecke = 650;
constexpr int kVersatzY = 763;
constexpr int kVersatzZ = 764;
constexpr int kVersatzX = 765;
constexpr int kWert775 = 775;
constexpr int kTischY1 = 776;
constexpr int kTischY2 = 779;

Telegram Blank(int32_t code)
{
    Telegram t{};
    PutInt32(t.data(), 0, code);
    return t;
}

// A status byte with bit 0 or bit 2 set marks its value invalid.
double Achse(const uint8_t* t, std::size_t offset, std::size_t statusOffset)
{
    // Bit 1 and the higher bits are ignored: status 0x02 still gives the value, 0x04 gives
    // -9999999.0. Readers must test for that before calculating with an axis.
    if ((t[statusOffset] & 0x05) != 0)
        return kUnbekannt;
    return GetFloat(t, offset);
}

}  // namespace

int32_t GetInt32(const uint8_t* t, std::size_t o)
{
    // Each byte is widened to uint32_t before the shift; as a promoted int, a top byte of 0x80 or
    // more would not fit after the shift by 24. Bytes FF FF FF FF give -1.
    uint32_t v = static_cast<uint32_t>(t[o]) | static_cast<uint32_t>(t[o + 1]) << 8 |
                 static_cast<uint32_t>(t[o + 2]) << 16 | static_cast<uint32_t>(t[o + 3]) << 24;
    return static_cast<int32_t>(v);
}

uint16_t GetUInt16(const uint8_t* t, std::size_t o)
{
    return static_cast<uint16_t>(t[o] | t[o + 1] << 8);
}

int16_t GetInt16(const uint8_t* t, std::size_t o)
{
    return static_cast<int16_t>(GetUInt16(t, o));
}

float GetFloat(const uint8_t* t, std::size_t o)
{
    const uint32_t bits = static_cast<uint32_t>(GetInt32(t, o));
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void PutInt32(uint8_t* t, std::size_t o, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        t[o + static_cast<std::size_t>(i)] = static_cast<uint8_t>(u >> (8 * i));
}

void PutUInt16(uint8_t* t, std::size_t o, uint16_t v)
{
    t[o] = static_cast<uint8_t>(v);
    t[o + 1] = static_cast<uint8_t>(v >> 8);
}

void PutInt16(uint8_t* t, std::size_t o, int16_t v)
{
    PutUInt16(t, o, static_cast<uint16_t>(v));
}

void PutFloat(uint8_t* t, std::size_t o, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    PutInt32(t, o, static_cast<int32_t>(bits));
}

// The index is not checked and must lie in 0..999. Index 481 is read at 492 + 4 * 481 = 2416.
float GetFloatIndex(const uint8_t* t, int index)
{
    return GetFloat(t, kFloatArea + 4 * static_cast<std::size_t>(index));
}

void PutFloatIndex(uint8_t* t, int index, float v)
{
    PutFloat(t, kFloatArea + 4 * static_cast<std::size_t>(index), v);
}

uint16_t Checksum(const uint8_t* t)
{
    // At most 4490 * 255 = 1144950, so the 32-bit sum cannot overflow; the cast keeps it modulo
    // 65536. A status request has one non-zero byte, the 2 of its code, and so the checksum 2.
    uint32_t sum = 0;
    for (std::size_t i = 0; i < kTelegramSize; ++i)
        if (i != kChecksumOffset && i != kChecksumOffset + 1)
            sum += t[i];
    return static_cast<uint16_t>(sum);
}

void SealTelegram(Telegram& t)
{
    PutUInt16(t.data(), kChecksumOffset, 0);
    PutUInt16(t.data(), kChecksumOffset, Checksum(t.data()));
}

int32_t FloatToInt(float v)
{
    // Written as a negated range test so that NaN, for which both comparisons are false, takes the
    // INT32_MIN branch; casting it would be undefined. As a float the lower bound rounds to
    // -2147483648, which is thus excluded but gets the same result from the branch. -3.7 gives -3.
    if (!(v > -2147483649.0f && v < 2147483648.0f))
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

Telegram MakeStatusRequest()
{
    Telegram t = Blank(kCodeStatusRequest);
    SealTelegram(t);
    return t;
}

Telegram MakeShutdownRequest()
{
    Telegram t = Blank(kCodeShutdownRequest);
    SealTelegram(t);
    return t;
}

Telegram MakeMessageRequest(int16_t w1, int16_t w2, int16_t w3, int16_t length, const char* text)
{
    Telegram t = Blank(kCodeMessage);
    PutInt16(t.data(), 20, w1);
    PutInt16(t.data(), 22, w2);
    PutInt16(t.data(), 24, w3);
    // The text field runs from 28 to 283, so the 256 limit keeps it clear of the status area at
    // 284. A length of 300 is sent as 256, a negative one as 0.
    const int n = length < 0 ? 0 : (length > 256 ? 256 : length);
    PutInt16(t.data(), 26, static_cast<int16_t>(n));
    if (text != nullptr && n > 0) {
        // The text up to its terminating zero; the rest of the field stays 0.
        const std::size_t len = strnlen(text, static_cast<std::size_t>(n));
        // With "Hallo" and length 6, strnlen gives 5 and the zero left by Blank is the terminator;
        // with length 5 the text goes out without one.
        std::memcpy(t.data() + 28, text, len);
    }
    SealTelegram(t);
    return t;
}

void FillDataTelegram(Telegram& t, CPLC_Daten_Krv& r)
{
    // The preset has to come first, as the writes below replace single floats of it. Float 999
    // starts at 4488 and ends with the telegram at 4492.
    for (int i = 0; i < kFloatCount; ++i)
        PutFloatIndex(t.data(), i, kUnset);
    for (int s = 0; s < CPLC_Daten_Krv::kAnzahlSlots; ++s)
        PutFloatIndex(t.data(), kPlatzMasken + s, static_cast<float>(r.m_nPlatzMaske[static_cast<std::size_t>(s)]));
    // Start, continue and the third request are repeated in each data telegram with their current
    // value, 0 included; abort and number go out once per request.
    PutFloatIndex(t.data(), kStart, static_cast<float>(r.m_bStartAnforderung));
    // Until the PLC has shown the program running, the reply to this
    // telegram is its answer to the start.
    if (r.m_bStartAnforderung != 0 && !r.m_bStartGelaufen)
        r.m_bStartGesendet = true;
    PutFloatIndex(t.data(), kWeiter, static_cast<float>(r.m_bWeiterAnforderung));
    PutFloatIndex(t.data(), kDritte, static_cast<float>(r.m_bDritteAnforderung));
    // Once sent, the float stays at -9999999.0 in later telegrams until EvaluateStatusTelegram has
    // seen the 0 and cleared both members; then a new abort can go out.
    if (r.m_bAbbruchAnforderung != 0 && r.m_nAbbruchGesendet == 0) {
        PutFloatIndex(t.data(), kAbbruch, static_cast<float>(r.m_bAbbruchAnforderung));
        r.m_nAbbruchGesendet = 1;
    }
    if (r.m_nNummerAnforderung != 0 && r.m_nNummerGesendet == 0) {
        PutFloatIndex(t.data(), kNummer, static_cast<float>(r.m_nNummerAnforderung));
        r.m_nNummerGesendet = 1;
    }
}

Telegram MakeDataRequest(CPLC_Daten_Krv& record)
{
    Telegram t = Blank(kCodeData);
    FillDataTelegram(t, record);
    SealTelegram(t);
    return t;
}

ReplyResult EvaluateReply(const uint8_t* data, std::size_t size, CPLC_Daten_Krv& r, const MachineLinkData& machine)
{
    ReplyResult result;
    // Comes before the first field access, because the accessors do not check their offsets. In
    // both refusal branches result.kind keeps its default, Refused.
    if (size != kTelegramSize) {
        r.m_nLinkStatus = kLinkBadTelegram;
        char text[96];
        std::snprintf(text, sizeof text, "telegram of %zu bytes instead of %zu", size, kTelegramSize);
        result.refusal = text;
        return result;
    }
    const uint16_t received = GetUInt16(data, kChecksumOffset);
    const uint16_t computed = Checksum(data);
    if (received != computed) {
        r.m_nLinkStatus = kLinkBadTelegram;
        char text[96];
        std::snprintf(text, sizeof text, "checksum %u instead of %u", received, computed);
        result.refusal = text;
        return result;
    }
    const int32_t fehler = GetInt32(data, 4);
    // An error ends the evaluation whatever the telegram code is, so no status field is taken. It
    // withdraws a pending shutdown and message; abort and number requests stay as they are.
    if (fehler != 0) {
        r.m_bShutdownAnforderung = false;
        r.m_bMeldungAnstehend = false;
        r.m_nLinkStatus = fehler;
        result.kind = ReplyResult::Kind::Error;
        return result;
    }
    switch (GetInt32(data, 0)) {
    case kCodeStatus:
        result.kind = ReplyResult::Kind::Status;
        EvaluateStatusTelegram(data, r, machine, result);
        break;
    case kCodeMessageAck:
        result.kind = ReplyResult::Kind::MessageAck;
        r.m_bMeldungAnstehend = false;
        r.m_nLinkStatus = GetInt16(data, 22);
        break;
    case kCodeShutdownAck:
        result.kind = ReplyResult::Kind::ShutdownAck;
        r.m_bShutdownAnforderung = false;
        r.m_nLinkStatus = GetInt32(data, 16);
        break;
    default: result.kind = ReplyResult::Kind::OtherCode; break;
    }
    return result;
}

void EvaluateStatusTelegram(const uint8_t* t, CPLC_Daten_Krv& r, const MachineLinkData& machine, ReplyResult& result)
{
    // 1. Swivel offsets; a value that is not finite is not taken (a PLC that
    // knows none), and a value far from the machine's own is no offset of
    // this head: then none of the three is taken, nor written.
    static const char* const kNamen[3] = {"Schwenkversatz_X", "Schwenkversatz_Y", "Schwenkversatz_Z"};
    // Y comes with the opposite sign: -12.5 in the telegram is held as 12.5. The order matches
    // m_dSchwenkversatz and kNamen.
    const double versatz[3] = {GetFloatIndex(t, kVersatzX), -static_cast<double>(GetFloatIndex(t, kVersatzY)),
                               GetFloatIndex(t, kVersatzZ)};
    // A pass of its own, so that a refused Z can still keep X and Y from being stored. With 10.0
    // held, 70.0 is 60.0 away and refused, 55.0 is taken.
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::isfinite(versatz[i]) && std::fabs(versatz[i] - r.m_dSchwenkversatz[i]) > kSwivelOffsetRange) {
            char text[96];
            std::snprintf(text, sizeof text, "%s%s = %g", result.implausibleSwivelOffsets.empty() ? "" : ", ",
                          kNamen[i], versatz[i]);
            result.implausibleSwivelOffsets += text;
        }
    }
    for (std::size_t i = 0; i < 3 && result.implausibleSwivelOffsets.empty(); ++i) {
        if (!std::isfinite(versatz[i]))
            continue;
        // From 12.000 to 12.004 the record changes but no machine variable is reported; from
        // 12.000 to 12.010 it is reported as "12.010".
        if (std::fabs(versatz[i] - r.m_dSchwenkversatz[i]) > kSchwenkversatzSchwelle) {
            char text[64];
            std::snprintf(text, sizeof text, "%.3f", versatz[i]);
            result.changedVariables[kNamen[i]] = text;
        }
        r.m_dSchwenkversatz[i] = versatz[i];
    }

    // 2. Error numbers.
    for (std::size_t i = 0; i < r.m_nFehlerArt1.size(); ++i)
        r.m_nFehlerArt1[i] = FloatToInt(GetFloatIndex(t, kFehlerArt1 + static_cast<int>(i)));
    for (std::size_t i = 0; i < r.m_nWerte430.size(); ++i)
        r.m_nWerte430[i] = FloatToInt(GetFloatIndex(t, kWerte430 + static_cast<int>(i)));
    r.m_nFehlerArt2 = GetInt16(t, 332);
    r.m_nFehlerArt3 = GetUInt16(t, 334);
    r.m_nWerte336[0] = GetUInt16(t, 336);
    r.m_nWerte336[1] = GetUInt16(t, 338);
    for (std::size_t i = 0; i < 4; ++i) {
        r.m_nFehlerArt4568[i] = GetUInt16(t, kFehlerArt4568[i]);
        r.m_nWerte286[i] = GetUInt16(t, kFehlerArt4568[i] + 2);
    }

    // 3. Acknowledged one-shot requests.
    if (r.m_nAbbruchGesendet != 0 && GetFloatIndex(t, kAbbruch) == 0.0f) {
        // Request and sent mark are cleared together. Without the sent mark in the condition, a 0
        // received before the sending would drop a request the PLC has not had.
        r.m_nAbbruchGesendet = 0;
        r.m_bAbbruchAnforderung = 0;
    }
    if (r.m_nNummerGesendet != 0 && GetFloatIndex(t, kNummer) == 0.0f) {
        r.m_nNummerGesendet = 0;
        r.m_nNummerAnforderung = 0;
    }

    // 4. Magazine word and program flags.
    auto asInt = [&](int index) { return FloatToInt(GetFloatIndex(t, index)); };
    // asInt truncates and the cast keeps the low bits. A NaN becomes INT32_MIN, whose low 8 and 16
    // bits are 0, so such a flag or word reads as 0.
    r.m_nMagazinWort = static_cast<int16_t>(asInt(kMagazinWort));
    r.m_nWert450 = static_cast<int16_t>(asInt(kWert450));
    r.m_bFlag453 = static_cast<uint8_t>(asInt(kFlag453));
    r.m_bProgrammLaeuft = static_cast<uint8_t>(asInt(kLaeuft));
    r.m_bProgrammAngehalten = static_cast<uint8_t>(asInt(kAngehalten));
    r.m_bTeilFertig = static_cast<uint8_t>(asInt(kTeilFertig));
    for (std::size_t i = 0; i < r.m_bFlags455.size(); ++i)
        r.m_bFlags455[i] = static_cast<uint8_t>(asInt(kFlags455 + static_cast<int>(i)));
    r.m_nWert526 = static_cast<int8_t>(asInt(kWert526));
    r.NoteProgramFlags();

    // 5. Y of the table positions 1 and 2; a value that is no number leaves
    // the machine data's as they are (as with the swivel offsets).
    if (machine.tischpositionen != nullptr && machine.tischpositionen->size() >= 2) {
        const float y1 = GetFloatIndex(t, kTischY1), y2 = GetFloatIndex(t, kTischY2);
        if (std::isfinite(y1))
            (*machine.tischpositionen)[0].y = y1;
        if (std::isfinite(y2))
            (*machine.tischpositionen)[1].y = y2;
    }

    // 6. Clamp positions in the machine's frame.
    bool moved = false;
    // A PLC value of 1256.0 with a mandrel offset of 50.0 gives 1206.0; against a held 1200.0 that
    // is 6.0 and counts as moved. The new value is stored either way, so the next reply is
    // compared with this one.
    for (std::size_t i = 0; i < CPLC_Daten_Krv::kAnzahlSpannboecke; ++i) {
        const double p = GetFloatIndex(t, kSpannboecke + static_cast<int>(i)) - machine.dornversatzX;
        if (std::fabs(p - r.m_dSpannbockPositionen[i]) > kSpannbockSchwelle)
            moved = true;
        r.m_dSpannbockPositionen[i] = p;
    }
    result.clampsMoved = moved;
    r.m_bSpannbockPositionenGueltig = true;

    // 7. Tool and the further value.
    r.m_nWerkzeugNr = asInt(kWerkzeug);
    r.m_dWert775 = GetFloatIndex(t, kWert775);

    // 8. Axis sets.
    for (std::size_t i = 0; i < 4; ++i) {
        r.m_dAchsen1[i] = Achse(t, kAchsen1[i], kAchsen1Status[i]);
        r.m_dAchsen2[i] = Achse(t, kAchsen2[i], kAchsen2Status[i]);
    }

    // 9.
    r.m_nStatusEmpfangen = 1;
}

}  // namespace krv::plc
