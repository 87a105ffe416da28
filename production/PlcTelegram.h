#pragma once
// The telegrams between the module and the machine's PLC: every exchange is
// one telegram of 4492 bytes in each direction (little-endian, two's
// complement integers, IEEE single-precision floats).
//
// Header of every telegram: code (int32 at 0), error (int32 at 4), checksum
// (uint16 at 12: the 16-bit sum of all bytes with this field taken as 0).
// Message area from 16, structured status area 284..491, and 1000 floats from
// 492 (float i at 492 + 4 i); -9999999.0 marks an unset float of a request.
//
// The builders make the module's requests; EvaluateReply checks a reply
// (size, checksum) and applies it to the PLC data record. Nothing here locks:
// the caller holds the record.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/Vektor.h"

class CPLC_Daten_Krv;

namespace krv::plc {

constexpr std::size_t kTelegramSize = 4492;
constexpr float kUnset = -9999999.0f;
constexpr std::size_t kFloatArea = 492;
constexpr int kFloatCount = 1000;

// Telegram codes.
constexpr int32_t kCodeData = 1;
constexpr int32_t kCodeStatusRequest = 2;
constexpr int32_t kCodeStatus = 4;
constexpr int32_t kCodeMessage = 5;
constexpr int32_t kCodeMessageAck = 6;
constexpr int32_t kCodeShutdownRequest = 7;
constexpr int32_t kCodeShutdownAck = 8;

// Link status values of the PLC data record.
constexpr int32_t kLinkIdle = 0;
constexpr int32_t kLinkNoReply = 3;
constexpr int32_t kLinkBadTelegram = 5;

using Telegram = std::array<uint8_t, kTelegramSize>;

// Little-endian field access; offsets must leave room for the field.
int32_t GetInt32(const uint8_t* t, std::size_t offset);
int16_t GetInt16(const uint8_t* t, std::size_t offset);
uint16_t GetUInt16(const uint8_t* t, std::size_t offset);
float GetFloat(const uint8_t* t, std::size_t offset);
void PutInt32(uint8_t* t, std::size_t offset, int32_t v);
void PutInt16(uint8_t* t, std::size_t offset, int16_t v);
void PutUInt16(uint8_t* t, std::size_t offset, uint16_t v);
void PutFloat(uint8_t* t, std::size_t offset, float v);
// Float i of the float area.
float GetFloatIndex(const uint8_t* t, int index);
void PutFloatIndex(uint8_t* t, int index, float v);

// The 16-bit sum of a whole telegram with the checksum field taken as 0.
uint16_t Checksum(const uint8_t* t);
// Stores the checksum at offset 12.
void SealTelegram(Telegram& t);

// A float of the PLC as an integer: truncated toward zero; NaN and values
// outside the int32 range give INT32_MIN (what the processor gives).
int32_t FloatToInt(float v);

// ---- Requests ----
Telegram MakeStatusRequest();
Telegram MakeShutdownRequest();
// Message request: three words, the text length with its terminating zero
// (0: no text) and the text (at most 256 bytes are taken).
Telegram MakeMessageRequest(int16_t w1, int16_t w2, int16_t w3, int16_t length, const char* text);
// Data request from the record; marks an abort or number request as sent.
Telegram MakeDataRequest(CPLC_Daten_Krv& record);
// The float area preset to -9999999.0 and filled from the record.
void FillDataTelegram(Telegram& t, CPLC_Daten_Krv& record);

// What EvaluateReply needs of the machine data and what it changes there.
struct MachineLinkData {
    double dornversatzX = 0.0;                        // mandrel offset along X
    std::vector<CVektor>* tischpositionen = nullptr;  // table positions (Y of 1 and 2 set)
};

struct ReplyResult {
    enum class Kind { Refused, Error, Status, MessageAck, ShutdownAck, OtherCode };
    Kind kind = Kind::Refused;
    std::string refusal;       // why a reply was refused
    bool clampsMoved = false;  // a clamp moved by more than 5.0: post 1080
    // Machine variables to write: changed swivel offsets ("%.3f").
    std::map<std::string, std::string> changedVariables;
    // Swivel offsets outside the plausible range ("name = value", comma
    // separated); none of the reply's offsets was taken then.
    std::string implausibleSwivelOffsets;
};

// How far a swivel offset of the PLC may lie from the one the record holds
// (the machine variables') and still be taken, mm.
constexpr double kSwivelOffsetRange = 50.0;

// Checks and applies a reply of size bytes. A reply that is not 4492 bytes
// long or whose checksum is wrong sets link status 5 and changes nothing
// else.
ReplyResult EvaluateReply(const uint8_t* data, std::size_t size, CPLC_Daten_Krv& record,
                          const MachineLinkData& machine);
// The status reply into the record (checksum already checked).
void EvaluateStatusTelegram(const uint8_t* t, CPLC_Daten_Krv& record, const MachineLinkData& machine,
                            ReplyResult& result);

}  // namespace krv::plc
