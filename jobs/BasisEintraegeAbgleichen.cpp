#include "jobs/BasisEintraegeAbgleichen.h"

void BasisEintraegeAbgleichen(const CMagazinplatz&, const CMagazinplatz&, CBasisEintragPtrArray&,
                              CBasisEintragPtrArray&)
{
}
