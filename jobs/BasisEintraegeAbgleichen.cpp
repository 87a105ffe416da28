#include "jobs/BasisEintraegeAbgleichen.h"

void BasisEintraegeAbgleichen(const CMagazinplatz&, const CMagazinplatz&, CBasisEintragListe&,
                              CBasisEintragListe&)
{
}
