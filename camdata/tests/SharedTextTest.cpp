#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "camdata/CamParameter.h"
#include "camdata/CamVector.h"
#include "camdata/SharedText.h"

using krv::SharedText;

// A holder that is given a new text changes alone: its copies, and the
// copies of those, keep the text they shared.
TEST(SharedText, AssigningChangesOnlyThatHolder)
{
    struct Case {
        const char* name;
        void (*change)(SharedText&);
        const char* after;
    };
    const Case cases[] = {
        {"new text", [](SharedText& t) { t = "L/2"; }, "L/2"},
        {"std::string", [](SharedText& t) { t = std::string("b*2"); }, "b*2"},
        {"assign", [](SharedText& t) { t.assign("eLength"); }, "eLength"},
        {"cleared", [](SharedText& t) { t.clear(); }, ""},
        {"emptied", [](SharedText& t) { t = ""; }, ""},
        {"same text", [](SharedText& t) { t = "a+1"; }, "a+1"},
        {"own tail", [](SharedText& t) { t.assign(t.view().substr(1)); }, "+1"},
        {"self", [](SharedText& t) { t = static_cast<const SharedText&>(t); }, "a+1"},
    };
    for (const Case& c : cases) {
        SharedText original("a+1");
        SharedText copy = original;
        SharedText third;
        third = copy;
        c.change(copy);
        EXPECT_EQ(copy, c.after) << c.name;
        EXPECT_EQ(copy.empty(), std::string(c.after).empty()) << c.name;
        EXPECT_EQ(original, "a+1") << c.name;
        EXPECT_EQ(third, "a+1") << c.name;
    }
}

TEST(SharedText, ReadsLikeItsText)
{
    const SharedText none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.str(), "");
    EXPECT_STREQ(none.c_str(), "");
    SharedText text(std::string("Depth"));
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.size(), 5u);
    EXPECT_STREQ(text.c_str(), "Depth");
    const std::string& s = text;
    EXPECT_EQ(s, "Depth");
    EXPECT_TRUE(text == std::string_view("Depth"));
    EXPECT_FALSE(text == SharedText("Dept"));
    SharedText moved = std::move(text);
    EXPECT_EQ(moved, "Depth");
    EXPECT_TRUE(text.empty());  // NOLINT: a moved-from text is empty
}

// Copies of one parameter made and dropped on several threads at once: the
// text outlives every copy but the last, and goes with it.
TEST(SharedText, CopiesLiveOnSeveralThreads)
{
    CCamVector shared;
    shared.X.Formula = "mMacroPara_1/2";
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&shared] {
            for (int i = 0; i < 2000; ++i) {
                CCamVector copy(shared);
                if (i % 2 == 0)
                    copy.X.Formula = "L";
                ASSERT_EQ(copy.Y.Name, "Y");
                ASSERT_EQ(shared.X.Formula, "mMacroPara_1/2");
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(shared.X.Formula, "mMacroPara_1/2");
    EXPECT_EQ(shared.X.Name, "X");
}

// A permanent text is not counted: copies of it share it, a copy given a
// new text lets go of it without freeing it, and copies made and dropped on
// several threads at once leave it readable.
TEST(SharedText, PermanentTextIsSharedWithoutBeingFreed)
{
    static const SharedText name = SharedText::Permanent("Depth");
    SharedText kept;
    {
        SharedText copy(name);
        kept = copy;
        copy = "L/2";
        SharedText moved = std::move(kept);
        EXPECT_EQ(moved, "Depth");
        EXPECT_EQ(copy, "L/2");
        kept = moved;
    }
    EXPECT_EQ(kept, "Depth");
    EXPECT_EQ(name, "Depth");
    EXPECT_TRUE(SharedText::Permanent("").empty());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&kept] {
            for (int i = 0; i < 2000; ++i) {
                SharedText copy = kept;
                CCamVector v;
                ASSERT_EQ(copy, "Depth");
                ASSERT_EQ(v.Z.Name, "Z");
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(kept, "Depth");
    EXPECT_EQ(name.c_str(), kept.c_str());

    // Its only holder gone, a permanent text is still there: it was never
    // counted (the address sanitizer would report a read of a freed one).
    const std::string* gone = nullptr;
    {
        const SharedText alone = SharedText::Permanent("Width");
        gone = &alone.str();
    }
    static const std::string* const left = gone;  // keeps it reachable to the leak check
    EXPECT_EQ(*left, "Width");
}
