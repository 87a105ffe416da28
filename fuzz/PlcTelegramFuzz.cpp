// Feeds bytes to the PLC reply decoder: once as they come (mostly refused for
// their size or checksum), and once as a whole telegram with its checksum made
// right, so that every field of the status evaluation meets arbitrary values.
// A refused reply must change nothing but the link status.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/Vektor.h"
#include "production/PLC_Daten_Krv.h"
#include "production/PlcTelegram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace krv::plc;
    std::vector<CVektor> tisch(2);
    MachineLinkData machine{12.5, &tisch};

    CPLC_Daten_Krv raw;
    const ReplyResult r = EvaluateReply(data, size, raw, machine);
    if (r.kind == ReplyResult::Kind::Refused && raw.m_nStatusEmpfangen != 0)
        std::abort();

    Telegram t{};
    std::memcpy(t.data(), data, size < t.size() ? size : t.size());
    SealTelegram(t);
    CPLC_Daten_Krv sealed;
    if (EvaluateReply(t.data(), t.size(), sealed, machine).kind == ReplyResult::Kind::Refused)
        std::abort();
    // The record can always build the next request.
    (void)MakeDataRequest(sealed);
    return 0;
}
