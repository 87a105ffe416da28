/*
 * Registers the test contour for creation by runtime class and turns the window's error messages
 * into text, passing over messages with other payloads.
 */
#include "ncgen/tests/NcTestSupport.h"

#include "frame/FehlerDaten.h"
#include "platform/Text.h"

IMPLEMENT_DYNCREATE(CNcTestContour, CContourSpindel_Krv)

namespace nctest {

std::string NcHostTest::PostedErrors() const
{
    std::string out;
    for (const auto& m : window_.Messages())
        if (const auto* p = m.PayloadAs<krv::ErrorRecordPayload>())
            out += krv::Format("%d/%d\n", p->record.m_nFehlerNr, p->record.m_nGruppe);
    return out;
}

}  // namespace nctest
