#pragma once
// Object base with runtime classes: class name, schema number and factory, registered by
// name at static-initialisation time so that archives can create objects by class name.
//
//   class CFoo : public CObject {
//       DECLARE_SERIAL(CFoo)
//   public:
//       void Serialize(CArchive& ar) override;
//   };
//   IMPLEMENT_SERIAL(CFoo, CObject, 3)                       // in Foo.cpp
//   IMPLEMENT_SERIAL(CBar, CObject, VERSIONABLE_SCHEMA | 2)  // old schemas readable,
//                                                            // see CArchive::GetObjectSchema
//
// The class name and the schema number are part of the archive format.
//
// Note: the registration lives in the .cpp with the IMPLEMENT_ macro. A class that the
// program never names anywhere is not linked out of a static library and so cannot be
// created by name; name it (e.g. RUNTIME_CLASS(CFoo)) where it must be creatable.

#include <memory>
#include <string_view>
#include <vector>

class CArchive;
class CObject;

// OR'ed into a class's schema: objects stored under another schema number may be loaded;
// Serialize asks CArchive::GetObjectSchema() which one it reads.
inline constexpr unsigned VERSIONABLE_SCHEMA = 0x80000000u;
// Schema of classes that are not serialisable (DYNAMIC / DYNCREATE).
inline constexpr unsigned kNoSerialSchema = 0xFFFFu;

struct CRuntimeClass {
    const char* m_lpszClassName;
    unsigned m_wSchema;                 // schema number, maybe | VERSIONABLE_SCHEMA; 0xFFFF: none
    CObject* (*m_pfnCreateObject)();    // null for classes that cannot be created
    const CRuntimeClass* m_pBaseClass;  // null for CObject

    // A new object of this class, or null when the class has no factory.
    std::unique_ptr<CObject> CreateObject() const;
    // True when this class is `base` or derives from it (through m_pBaseClass).
    bool IsDerivedFrom(const CRuntimeClass* base) const;
    // True when the class can be written to an archive (has a schema and a factory).
    bool IsSerializable() const;
    // The schema number as stored in archives (without VERSIONABLE_SCHEMA).
    unsigned GetStoredSchema() const { return m_wSchema & ~VERSIONABLE_SCHEMA; }

    // The registered class of that exact name (case-sensitive), or null.
    static const CRuntimeClass* FromName(std::string_view name);
    // A new object of the registered class of that name, or null.
    static std::unique_ptr<CObject> CreateObject(std::string_view name);
};

class CObject {
public:
    static const CRuntimeClass classCObject;
    static const CRuntimeClass* GetThisClass() { return &classCObject; }

    // Inline: nearly every object of the module derives from CObject, and an
    // empty destructor out of line is a call at each of their destructions.
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    // Default: stores and loads nothing.
    virtual void Serialize(CArchive& ar);

    bool IsKindOf(const CRuntimeClass* cls) const;
    bool IsSerializable() const;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
    CObject(CObject&&) = default;
    CObject& operator=(CObject&&) = default;
};

namespace krv {

// Adds a class to the table of classes by name; used by the IMPLEMENT_ macros.
// A second class under the same name is ignored (the first stays).
void RegisterRuntimeClass(const CRuntimeClass* cls);
// Takes the class out of the table again when it is the one registered under
// its name: a library that is unloaded (the module) leaves no class behind.
void UnregisterRuntimeClass(const CRuntimeClass* cls);
// All registered classes, sorted by name (for diagnostics and tests).
std::vector<const CRuntimeClass*> RegisteredClasses();

struct ClassRegistration {
    explicit ClassRegistration(const CRuntimeClass* cls) : m_pClass(cls) { RegisterRuntimeClass(cls); }
    ~ClassRegistration() { UnregisterRuntimeClass(m_pClass); }
    ClassRegistration(const ClassRegistration&) = delete;
    ClassRegistration& operator=(const ClassRegistration&) = delete;

    const CRuntimeClass* m_pClass;
};

}  // namespace krv

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                                                                    \
public:                                                                                                                \
    static const CRuntimeClass class##class_name;                                                                      \
    static const CRuntimeClass* GetThisClass()                                                                         \
    {                                                                                                                  \
        return &class##class_name;                                                                                     \
    }                                                                                                                  \
    const CRuntimeClass* GetRuntimeClass() const override                                                              \
    {                                                                                                                  \
        return &class##class_name;                                                                                     \
    }

#define DECLARE_DYNCREATE(class_name)                                                                                  \
    DECLARE_DYNAMIC(class_name)                                                                                        \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define KRV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, pfn_new)                                       \
    const CRuntimeClass class_name::class##class_name = {#class_name, static_cast<unsigned>(schema), pfn_new,          \
                                                         RUNTIME_CLASS(base_class_name)};                              \
    namespace {                                                                                                        \
    const ::krv::ClassRegistration krvClassRegistration_##class_name(RUNTIME_CLASS(class_name));                       \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                                 \
    KRV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, kNoSerialSchema, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                               \
    CObject* class_name::CreateObject()                                                                                \
    {                                                                                                                  \
        return new class_name;                                                                                         \
    }                                                                                                                  \
    KRV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, kNoSerialSchema, &class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                                                          \
    CObject* class_name::CreateObject()                                                                                \
    {                                                                                                                  \
        return new class_name;                                                                                         \
    }                                                                                                                  \
    KRV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, &class_name::CreateObject)
