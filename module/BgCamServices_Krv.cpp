// Reading and saving a BG goes through the CAM model: a text BG's calls
// become converted macros and the BG is saved as CAM XML. Installed when the
// module is loaded.

#include "jobs/BgCamServices.h"

namespace {

struct Installieren {
    Installieren() { krv::SetBgCamServices(krv::CamXmlBgServices()); }
    ~Installieren() { krv::SetBgCamServices({}); }
} g_Installieren;

}  // namespace
