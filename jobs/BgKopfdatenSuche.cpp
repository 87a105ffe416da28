#include "jobs/BgKopfdatenSuche.h"

#include <atomic>

#include "jobs/BgKopfdaten.h"

namespace {
std::atomic<std::vector<CBgKopfdaten*>*> g_liste{nullptr};
}

CBgKopfdaten* krv::BgKopfdatenSuchen(const std::string& bgName)
{
    std::vector<CBgKopfdaten*>* list = g_liste.load();
    if (list == nullptr)
        return nullptr;
    for (CBgKopfdaten* header : *list)
        if (header && header->m_strBgName == bgName)
            return header;
    return nullptr;
}

void krv::SetBgKopfdatenListe(std::vector<CBgKopfdaten*>* list)
{
    g_liste.store(list);
}

std::vector<CBgKopfdaten*> krv::BgKopfdatenAlle()
{
    std::vector<CBgKopfdaten*>* list = g_liste.load();
    return list ? *list : std::vector<CBgKopfdaten*>{};
}
