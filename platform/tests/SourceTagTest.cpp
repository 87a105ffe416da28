// Source tags name the file without its directories, whichever separator
// the path was written with.

#include <gtest/gtest.h>

#include "platform/SourceTag.h"

TEST(SourceTag, FileNameWithoutDirectories)
{
    struct Fall {
        const char* pfad;
        const char* datei;
    };
    const Fall faelle[] = {
        {"/work/src/machine/SaveMachine.cpp", "SaveMachine.cpp"},
        {"C:\\src\\machine\\SaveMachine.cpp", "SaveMachine.cpp"},
        {"C:\\src/mixed\\a/Last.cpp", "Last.cpp"},
        {"Plain.cpp", "Plain.cpp"},
        {"/Root.cpp", "Root.cpp"},
        {"dir/", ""},
        {"\\", ""},
        {"", ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.pfad);
        const krv::SourceTag tag(f.pfad, 3);
        EXPECT_EQ(tag.file, f.datei);
        EXPECT_EQ(tag.line, 3);
    }
    EXPECT_EQ(krv::SourceTag("a/b/Here.cpp", 12).ToString(), "Here.cpp:12");
    EXPECT_EQ(krv::SourceTag::None().ToString(), "-");

    // The caller's own place, an explicit tag and one with the name found
    // while compiling all name the file alike.
    const krv::SourceTag here;
    EXPECT_EQ(here, krv::SourceTag(__FILE__, __LINE__ - 1));
    EXPECT_EQ(here.file, "SourceTagTest.cpp");
    constexpr krv::SourceBaseName compiled = krv::CompiledSourceBaseName("C:\\src/a\\Compiled.cpp");
    EXPECT_EQ(krv::SourceTag(compiled, 4).ToString(), "Compiled.cpp:4");
    EXPECT_EQ(krv::SourceTag(krv::CompiledSourceBaseName(__FILE__), 9), krv::SourceTag(__FILE__, 9));
}
