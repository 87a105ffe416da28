#include "platform/Object.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/Archive.h"

namespace {

// The names are the classes' own (static) texts: a class stays in the table
// only while its library is loaded, so a name never outlives its class.
struct ClassTable {
    std::mutex mutex;
    std::unordered_map<std::string_view, const CRuntimeClass*> byName;
};

ClassTable& Table()
{
    // Built on first use, so registration order does not matter; never
    // destroyed, as the libraries' registrations leave it at the program's end.
    static ClassTable* const table = new ClassTable();
    return *table;
}

}  // namespace

// CObject is the root: no base, no factory, not serialisable.
const CRuntimeClass CObject::classCObject = {"CObject", kNoSerialSchema, nullptr, nullptr};

namespace {
const krv::ClassRegistration krvClassRegistration_CObject(&CObject::classCObject);
}

std::unique_ptr<CObject> CRuntimeClass::CreateObject() const
{
    if (!m_pfnCreateObject)
        return nullptr;
    return std::unique_ptr<CObject>(m_pfnCreateObject());
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    if (!base)
        return false;
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base)
            return true;
    return false;
}

bool CRuntimeClass::IsSerializable() const
{
    return GetStoredSchema() != kNoSerialSchema && m_pfnCreateObject != nullptr;
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view name)
{
    ClassTable& t = Table();
    std::lock_guard lock(t.mutex);
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second;
}

std::unique_ptr<CObject> CRuntimeClass::CreateObject(std::string_view name)
{
    const CRuntimeClass* cls = FromName(name);
    return cls ? cls->CreateObject() : nullptr;
}

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

void CObject::Serialize(CArchive&) {}

bool CObject::IsKindOf(const CRuntimeClass* cls) const
{
    return GetRuntimeClass()->IsDerivedFrom(cls);
}

bool CObject::IsSerializable() const
{
    return GetRuntimeClass()->GetStoredSchema() != kNoSerialSchema;
}

namespace krv {

void RegisterRuntimeClass(const CRuntimeClass* cls)
{
    if (!cls || !cls->m_lpszClassName)
        return;
    ClassTable& t = Table();
    std::lock_guard lock(t.mutex);
    t.byName.emplace(cls->m_lpszClassName, cls);  // keeps the first class of a name
}

void UnregisterRuntimeClass(const CRuntimeClass* cls)
{
    if (!cls || !cls->m_lpszClassName)
        return;
    ClassTable& t = Table();
    std::lock_guard lock(t.mutex);
    auto it = t.byName.find(std::string_view(cls->m_lpszClassName));
    if (it != t.byName.end() && it->second == cls)
        t.byName.erase(it);
}

std::vector<const CRuntimeClass*> RegisteredClasses()
{
    ClassTable& t = Table();
    std::lock_guard lock(t.mutex);
    std::vector<const CRuntimeClass*> out;
    out.reserve(t.byName.size());
    for (const auto& [name, cls] : t.byName)
        out.push_back(cls);
    std::sort(out.begin(), out.end(), [](const CRuntimeClass* a, const CRuntimeClass* b) {
        return std::string_view(a->m_lpszClassName) < std::string_view(b->m_lpszClassName);
    });
    return out;
}

}  // namespace krv
