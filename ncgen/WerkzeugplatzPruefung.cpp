/*
 * Passes the tool-place check on to ComputeSwivelAngles without preferred angles; the value of
 * flag does not influence the answer.
 */
#include "ncgen/WerkzeugplatzPruefung.h"

#include "machine/ToolPlace.h"
#include "macros/BasisEintrag.h"
#include "ncgen/NcProgram.h"

namespace krv {

bool WerkzeugplatzPruefen(CNcProgram& program, CBasisEintrag& entry, const CToolPlace& place, int flag)
{
    static_cast<void>(flag);  // no preferred angles
    return program.ComputeSwivelAngles(&entry, place, nullptr);
}

}  // namespace krv
