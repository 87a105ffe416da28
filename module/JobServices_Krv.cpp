// The job services of this module: the machine model reaches the job's part
// headers, counts and finished-bar handling through them. Installed when
// the module is loaded.

#include "jobs/JobServices.h"

namespace {

CJobServices g_JobServices;

struct Installieren {
    Installieren() { krv::SetMachineJobServices(&g_JobServices); }
    ~Installieren() { krv::SetMachineJobServices(nullptr); }
} g_Installieren;

}  // namespace
