/*
 * Checks the runtime class records that the DECLARE_ and IMPLEMENT_ macros attach to classes
 * derived from CObject: what a record holds, how derivation is answered, when an object can be
 * created or serialised, and how records are found by name. Three of the small classes form a
 * chain below CObject, one for each kind of macro, and the fourth stands beside it as the
 * unrelated class. The class table is shared by the whole process, so a test that registers a
 * record of its own takes it out again. The last test is separate and covers index checks and the
 * range error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/Archive.h"
#include "platform/Errors.h"
#include "platform/Object.h"

namespace {

// Has type information but no factory and no schema, so it serves as the class that is found by
// name yet cannot be created.
class CObjTestShape : public CObject {
    DECLARE_DYNAMIC(CObjTestShape)
};

class CObjTestCircle : public CObjTestShape {
    DECLARE_SERIAL(CObjTestCircle)
public:
    // Not zero, so that reading 1.5 from an object made by the factory shows that the constructor
    // ran.
    double m_radius = 1.5;
};

// Derives from a serialisable class but is itself only DYNCREATE, which lets the tests show that
// the schema is not inherited.
class CObjTestRing : public CObjTestCircle {
    DECLARE_DYNCREATE(CObjTestRing)
};

class CObjTestVersioned : public CObject {
    DECLARE_SERIAL(CObjTestVersioned)
};

}  // namespace

// The second argument ends up in m_pBaseClass, so it has to name the direct base for the chain to
// be complete.
IMPLEMENT_DYNAMIC(CObjTestShape, CObject)
IMPLEMENT_SERIAL(CObjTestCircle, CObjTestShape, 4)
IMPLEMENT_DYNCREATE(CObjTestRing, CObjTestCircle)
IMPLEMENT_SERIAL(CObjTestVersioned, CObject, VERSIONABLE_SCHEMA | 7)

TEST(ObjectTest, RuntimeClassHoldsNameSchemaBaseAndFactory)
{
    const CRuntimeClass* c = RUNTIME_CLASS(CObjTestCircle);
    EXPECT_STREQ(c->m_lpszClassName, "CObjTestCircle");
    EXPECT_EQ(c->m_wSchema, 4u);
    EXPECT_EQ(c->m_pBaseClass, RUNTIME_CLASS(CObjTestShape));
    EXPECT_EQ(RUNTIME_CLASS(CObjTestShape)->m_pBaseClass, RUNTIME_CLASS(CObject));
    // CObject is the root: its null base is what ends a walk up the chain.
    EXPECT_EQ(RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);
    EXPECT_EQ(CObjTestCircle::GetThisClass(), c);

    // Without a serial macro the schema is 0xFFFF, and the null factory makes CreateObject return
    // null instead of throwing.
    EXPECT_EQ(RUNTIME_CLASS(CObjTestShape)->m_wSchema, 0xFFFFu);
    EXPECT_EQ(RUNTIME_CLASS(CObjTestShape)->m_pfnCreateObject, nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CObjTestShape)->CreateObject(), nullptr);

    const CRuntimeClass* v = RUNTIME_CLASS(CObjTestVersioned);
    // The versionable flag stays in m_wSchema, while GetStoredSchema gives the number without it,
    // here 7.
    EXPECT_EQ(v->m_wSchema, VERSIONABLE_SCHEMA | 7u);
    EXPECT_EQ(v->GetStoredSchema(), 7u);
}

TEST(ObjectTest, DerivationAndKindOf)
{
    CObjTestRing ring;
    // Asked through a base reference, so the answers must come from the object's dynamic type.
    const CObject& obj = ring;
    EXPECT_EQ(obj.GetRuntimeClass(), RUNTIME_CLASS(CObjTestRing));
    EXPECT_TRUE(obj.IsKindOf(RUNTIME_CLASS(CObjTestRing)));
    EXPECT_TRUE(obj.IsKindOf(RUNTIME_CLASS(CObjTestCircle)));
    EXPECT_TRUE(obj.IsKindOf(RUNTIME_CLASS(CObjTestShape)));
    EXPECT_TRUE(obj.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(obj.IsKindOf(RUNTIME_CLASS(CObjTestVersioned)));
    EXPECT_FALSE(obj.IsKindOf(nullptr));

    CObjTestCircle circle;
    // Derivation counts in one direction only: a ring is a circle, but a circle is not a ring.
    EXPECT_FALSE(circle.IsKindOf(RUNTIME_CLASS(CObjTestRing)));
    EXPECT_FALSE(RUNTIME_CLASS(CObjTestShape)->IsDerivedFrom(RUNTIME_CLASS(CObjTestCircle)));
}

TEST(ObjectTest, SerialisableOnlyWithSchemaAndFactory)
{
    EXPECT_TRUE(CObjTestCircle().IsSerializable());
    EXPECT_TRUE(RUNTIME_CLASS(CObjTestCircle)->IsSerializable());
    EXPECT_TRUE(RUNTIME_CLASS(CObjTestVersioned)->IsSerializable());
    EXPECT_FALSE(CObjTestRing().IsSerializable());  // DYNCREATE: creatable, no schema
    EXPECT_FALSE(RUNTIME_CLASS(CObjTestRing)->IsSerializable());
    EXPECT_FALSE(RUNTIME_CLASS(CObjTestShape)->IsSerializable());
    EXPECT_FALSE(RUNTIME_CLASS(CObject)->IsSerializable());
}

TEST(ObjectTest, CreationByClassName)
{
    EXPECT_EQ(CRuntimeClass::FromName("CObjTestCircle"), RUNTIME_CLASS(CObjTestCircle));
    EXPECT_EQ(CRuntimeClass::FromName("CObjTestShape"), RUNTIME_CLASS(CObjTestShape));
    EXPECT_EQ(CRuntimeClass::FromName("CObject"), RUNTIME_CLASS(CObject));
    EXPECT_EQ(CRuntimeClass::FromName("cobjtestcircle"), nullptr);  // names are case-sensitive
    EXPECT_EQ(CRuntimeClass::FromName("CObjTestCircl"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(""), nullptr);

    std::unique_ptr<CObject> obj = CRuntimeClass::CreateObject("CObjTestRing");
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->GetRuntimeClass(), RUNTIME_CLASS(CObjTestRing));
    // The record alone could match by mistake in the factory, so the C++ type of the object is
    // checked as well.
    EXPECT_NE(dynamic_cast<CObjTestRing*>(obj.get()), nullptr);

    auto circle = RUNTIME_CLASS(CObjTestCircle)->CreateObject();
    ASSERT_NE(circle, nullptr);
    EXPECT_DOUBLE_EQ(static_cast<CObjTestCircle&>(*circle).m_radius, 1.5);  // default-constructed

    EXPECT_EQ(CRuntimeClass::CreateObject("CObjTestShape"), nullptr);  // abstract: no factory
    EXPECT_EQ(CRuntimeClass::CreateObject("NoSuchClass"), nullptr);

    const auto all = krv::RegisteredClasses();
    EXPECT_NE(std::find(all.begin(), all.end(), RUNTIME_CLASS(CObjTestVersioned)), all.end());
}

TEST(ObjectTest, ClassTableKeepsFirstOfANameAndListsByName)
{
    // Static, because the table hands back the very address it was given. Both records have the
    // same content, so only their addresses tell them apart.
    static const CRuntimeClass first = {"CObjTestTwin", kNoSerialSchema, nullptr, nullptr};
    static const CRuntimeClass second = {"CObjTestTwin", kNoSerialSchema, nullptr, nullptr};
    krv::RegisterRuntimeClass(&first);
    krv::RegisterRuntimeClass(&second);  // ignored: the name is taken
    EXPECT_EQ(CRuntimeClass::FromName("CObjTestTwin"), &first);
    krv::UnregisterRuntimeClass(&second);  // not the registered one: no change
    EXPECT_EQ(CRuntimeClass::FromName("CObjTestTwin"), &first);

    const auto all = krv::RegisteredClasses();
    // Compares the characters through string_view; comparing the two name pointers would order
    // them by address.
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const CRuntimeClass* a, const CRuntimeClass* b) {
        return std::string_view(a->m_lpszClassName) < std::string_view(b->m_lpszClassName);
    }));
    EXPECT_EQ(std::count(all.begin(), all.end(), &first), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), &second), 0);

    // The ignored second record does not move up when the first one leaves: the name is then
    // unknown, and other classes are untouched.
    krv::UnregisterRuntimeClass(&first);
    EXPECT_EQ(CRuntimeClass::FromName("CObjTestTwin"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CObjTestRing"), RUNTIME_CLASS(CObjTestRing));
}

TEST(ErrorsTest, CheckIndexThrowsRangeErrorOutsideBounds)
{
    std::vector<int> v{10, 20, 30};
    EXPECT_EQ(krv::At(v, 0), 10);
    EXPECT_EQ(krv::At(v, 2u), 30);
    krv::At(v, 1) = 21;
    EXPECT_EQ(v[1], 21);
    EXPECT_THROW(krv::At(v, 3), krv::RangeError);
    // A negative index is refused as such, and an empty range has no valid index, not even 0.
    EXPECT_THROW(krv::At(v, -1), krv::RangeError);
    EXPECT_THROW(krv::CheckIndex(0, 0, "empty"), krv::RangeError);
    EXPECT_THROW(krv::CheckIndex(std::size_t(-1), 5), krv::RangeError);
    EXPECT_NO_THROW(krv::CheckIndex(4LL, 5));
    try {
        krv::ThrowRange("Punkt 7");
        FAIL();
    } catch (const std::out_of_range& e) {  // RangeError is a std::out_of_range
        EXPECT_STREQ(e.what(), "Punkt 7");
    }
}
