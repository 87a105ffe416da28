// What a conversion leaves in the records of the macro calls: the record it
// gave a call that failed without one goes when the call is converted again,
// every other record stays, and a failed call without a record gets it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/ErrorTable.h"
#include "jobs/BgCallResults.h"
#include "jobs/BgDaten.h"
#include "macros/ConvertMacro.h"

namespace {

struct RecordCase {
    const char* what;
    int number;
    int kind;
    bool ownName;   // text 1 names the macro as the conversion does
    bool partName;  // the message names the part
    const char* text2;
    bool forgotten;  // the call's record is empty afterwards
};

// A part "BG-7" with one converted macro "Klinkung".
struct OnePart {
    CBgDaten bg{0};
    CConvertMacro* makro = nullptr;
    bool added = false;

    OnePart()
    {
        bg.GetKopfdaten().m_strBgName = "BG-7";
        bg.m_ElementId.SetID("BGE00001", 1, nullptr);
        auto owned = std::make_unique<CConvertMacro>(8);
        makro = owned.get();
        makro->m_strName = "Klinkung";
        added = bg.AddConvertMacro(std::move(owned));
    }
};

}  // namespace

TEST(RecordConversionResults, ForgetsOnlyTheRecordTheConversionGave)
{
    const RecordCase cases[] = {
        {"the conversion's record", krv::kErrBarOrPartValue, 2, true, true, "", true},
        {"another macro named", krv::kErrBarOrPartValue, 2, false, true, "", false},
        {"another part named", krv::kErrBarOrPartValue, 2, true, false, "", false},
        {"another kind", krv::kErrBarOrPartValue, 3, true, true, "", false},
        {"a second detail", krv::kErrBarOrPartValue, 2, true, true, "x", false},
        {"another number", krv::kErrBarOrPartValue + 1, 2, true, true, "", false},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.what);
        OnePart part;
        ASSERT_TRUE(part.added);
        CBgDaten& bg = part.bg;
        CConvertMacro* makro = part.makro;
        const std::string name = makro->GetID() + " " + makro->m_strName;

        CMakroEintrag& call = makro->GetMakroEintrag();
        // Passed: the call is not numbered anew after its record went.
        call.m_nStatus = 0;
        CFehlerDaten& f = call.m_FehlerInfo.GetFehlerDaten();
        f.m_nFehlerNr = c.number;
        f.m_nGruppe = c.kind;
        f.m_strText1 = c.ownName ? name : "M2 Klinkung";
        f.m_strMeldung = c.partName ? "BG-7" : "BG-8";
        f.m_strText2 = c.text2;

        krv::RecordConversionResults(bg, 0);
        const CFehlerDaten& after = call.m_FehlerInfo.GetFehlerDaten();
        EXPECT_EQ(after.m_nFehlerNr == 0 && after.m_strText1.empty(), c.forgotten);
        if (!c.forgotten) {
            EXPECT_EQ(after.m_nFehlerNr, c.number);
            EXPECT_EQ(after.m_strText1, c.ownName ? name : "M2 Klinkung");
        }
    }
}

TEST(RecordConversionResults, FailedCallWithoutRecordGetsTheConversionsNumber)
{
    OnePart part;
    ASSERT_TRUE(part.added);
    CBgDaten& bg = part.bg;
    CConvertMacro* makro = part.makro;
    CMakroEintrag& call = makro->GetMakroEintrag();
    call.m_nStatus = 3;

    krv::RecordConversionResults(bg, 0);
    const CFehlerDaten& f = call.m_FehlerInfo.GetFehlerDaten();
    EXPECT_EQ(f.m_nFehlerNr, krv::kErrBarOrPartValue);
    EXPECT_EQ(f.m_nGruppe, 2);
    EXPECT_EQ(f.m_strText1, makro->GetID() + " Klinkung");
    EXPECT_EQ(f.m_strMeldung, "BG-7");

    // Converted again and passed, the call loses that record.
    call.m_nStatus = 0;
    krv::RecordConversionResults(bg, 0);
    EXPECT_EQ(call.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr, 0);
}
