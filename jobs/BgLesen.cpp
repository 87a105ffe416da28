#include "jobs/BgLesen.h"

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "camdata/XmlBarElement.h"
#include "frame/FehlerDaten.h"
#include "frame/GlobalMachineManager.h"
#include "jobs/BarConversion.h"
#include "jobs/BgCamServices.h"
#include "jobs/BgDaten.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/Xml.h"
#include "platform/XmlSkim.h"

namespace {

// Bytes of storage the header reader keeps between files: far above a part
// file's size.
constexpr std::size_t kKeptStorage = 1 << 20;

}  // namespace

krv::Outcome krv::BarKopfLesen(const std::filesystem::path& path, CXmlBarElement& bar, std::filesystem::file_type found)
{
    // The header reader skips the machinings, the planes and the presettings:
    // they are not parsed into the tree (the whole file is still checked).
    // A file of plain form is read into storage kept for the next file; any
    // other is loaded the usual way, which gives its error.
    const std::initializer_list<std::string_view> skipped = {"ProcessingList", "Programming_Planes", "Presettings"};
    thread_local std::string storage;
    krv::Outcome read;
    {
        pugi::xml_document doc;
        std::string message;
        if (!krv::LoadPlainXmlFileWithout(doc, path, skipped, storage, found) &&
            !krv::LoadXmlFileWithout(doc, path, skipped, &message)) {
            read = krv::Outcome::Fail(krv::kErrCamXmlNotRead, message);
            read.error().m_strMeldung = path.string();
        } else {
            read = bar.Read_Xml(doc.child("Bar"), true);
        }
    }
    // The storage of an unusually large file is not kept.
    if (storage.capacity() > kKeptStorage)
        std::string().swap(storage);
    return read;
}

void krv::KopfdatenAusBarElement(CBarElement& bar, CBgKopfdaten& header)
{
    // The same header as reading the whole part gives, so that the job's
    // header list and the part agree.
    WriteToBgKopfdaten(bar, header);
    header.m_nGueltig = 1;
}
