// Feeds arbitrary bytes to the CAM XML bar reader as the text of a bar file.
// Every input must end in a result, without a crash, a read past the end or
// a leak; a bar that was read must survive a copy and a write into memory.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "camdata/XmlBarElement.h"
#include "camdata/tests/CamBarTestSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CConvertBarElement bar;
    bar.SetProfileLoader(&camtest::LoadTestProfile);
    std::string message;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (bar.ReadXmlBarText(text, "fuzz.xml", message)) {
        CConvertBarElement copy;
        copy = bar;
        CXmlBarElement xml(copy);
        pugi::xml_document doc;
        xml.Create_Xml(doc.append_child("Bar"));
    }
    return 0;
}
