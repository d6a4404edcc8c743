// The table-driven meta-class builder, the factories and the creation holders.
#include <gtest/gtest.h>

#include <algorithm>

#include "MetaClassBuilder.h"
#include "qor/core/Attributes.h"
#include "qor/framework/Framework.h"
#include "qor/framework/testing/FrameworkTestInterface.h"
#include "qor/travex/RoutingObjects.h"

namespace {

using namespace qor::framework;
namespace meta = qor::isis::meta;

// The entry with a null name marks the end of the table, so new levels go before it. LEVEL2 stands
// for 2, which is the number a new block must later read for its "LEVEL2" default.
const MetaEnumerationInfo::Entry kEnumLevel[] = {{"LEVEL1", 1}, {"LEVEL2", 2}, {nullptr, 0}};

// The attribute is a function-local static, built on the first call. The class tables hold the
// address of this function, so no table depends on the attribute already being constructed.
const CMetaAttribute& AttrRequireApply() {
  static const qor::core::AttributeRequireApplyToIL a(true);
  return a;
}
const CMetaAttribute& AttrCategory() {
  static const AttributeCommandCategory a("ISIS");
  return a;
}

// An abstract parent and a concrete child, like a route-block family.
class CTestParams : public qor::travex::CRouteParams {
 public:
  // The static holder is initialised once, on the first call, and later calls return the same
  // object. That first call runs InitStaticMetaClass, so registration happens on demand and not at
  // program start.
  static CMetaClass& GetMetaClassStatic() {
    static meta::BuiltMetaClass built(InitStaticMetaClass());
    return built.Get();
  }
  CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }

 private:
  static meta::ClassDesc InitStaticMetaClass() {
    meta::ClassDesc d(0x7F001000, "TestParams", "routing.travex.RouteParams",
                      &qor::travex::CRouteParams::GetMetaClassStatic, &meta::AbstractFactory<CTestParams>);
    // The flag goes together with AbstractFactory above: the factory makes creation throw, while
    // this one sets the "canCreate" tag to "false". Both are tested, so they have to agree.
    d.canCreate = false;
    d.enums = {{"EnumLevel", kEnumLevel}};
    // Wide (0x7F001002) is listed before Level (0x7F001001) so that the test can show that the
    // built class returns its properties in id order whatever the order here.
    d.props = {meta::Prop(0x7F001002, "Wide", "u32", "1", "Wide Metric").Range(0, 16777214),
               meta::Prop(0x7F001001, "Level", "u8", "LEVEL2", "Level").Enum("EnumLevel")};
    d.attributes = {&AttrRequireApply};
    return d;
  }
};

class CTestBlock : public CTestParams {
 public:
  static CMetaClass& GetMetaClassStatic() {
    static meta::BuiltMetaClass built(InitStaticMetaClass());
    return built.Get();
  }
  CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }
  // Counts destructor runs across all tests of the process, so a test that reads it must first set
  // it to zero.
  static inline int destroyed = 0;
  ~CTestBlock() override { ++destroyed; }

 protected:
  // The constructor is protected, so ordinary code can't make a block directly. The friend
  // declaration gives meta::Access the right to construct one.
  CTestBlock() = default;
  friend struct qor::isis::meta::Access;

 private:
  static meta::ClassDesc InitStaticMetaClass() {
    meta::ClassDesc d(0x7F002000, "TestBlock", "TestParams", &CTestParams::GetMetaClassStatic,
                      &meta::Factory<CTestBlock>);
    d.displayName = "Test Block";
    // The properties cover different builder options: a pattern, a null default, a list, a
    // category with flags, a hex default and an unmapped one. Tags takes 0 to 10 elements, and its
    // "0" is the default of an element, not a first entry.
    d.props = {
        meta::Prop(0x7F002003, "Area", "string", "000001", "Area").RegExp("^[a-fA-F0-9]{6,28}$", "Area bad"),
        meta::Prop(0x7F002004, "Te", "ip", "null", "TE Router ID").Nullable(),
        meta::Prop(0x7F002005, "Tags", "u32", "0", "Admin Tag").List(0, 10),
        meta::Prop(0x7F002006, "State", "u16", "0", "State")
            .Category("state")
            .NoSave()
            .ReadOnly()
            .Notify("queued"),
        meta::Prop(0x7F002007, "Seq", "u32", "0x1", "Sequence Number").Hex(),
        meta::Prop(0x7F002008, "Sys", "mac", "00:00:00:00:00:01", "System ID").NotMapped(),
    };
    // ChildTe has the bounds 1 and 1, which makes the TE child required: a new block must already
    // have it. ParentProject has 0 and -1, so a project may hold blocks without an upper limit.
    d.relations = {
        meta::ParentChild(0x7F002002, "ChildTe", "TestBlock", 0x7F002000, "routing.travex.TeParams",
                          0x06006000, 1, 1),
        meta::ParentChild(0x7F002001, "ParentProject", "framework.Project", 0x00003000, "TestBlock",
                          0x7F002000, 0, -1),
    };
    d.attributes = {&AttrCategory, &AttrRequireApply};
    return d;
  }
};

// Gives the index of a class in the registration order. An id that isn't registered yields the
// length of the list, which is larger than every real index.
std::ptrdiff_t Position(uint32_t id) {
  const auto& order = CMetaClassManager::Instance().GetRegistrationOrder();
  return std::find_if(order.begin(), order.end(), [&](CMetaClass* c) { return c->GetClassId() == id; }) -
         order.begin();
}

// Runs first (fixture-free, declared first): fetching the child builds its parent first.
TEST(MetaClassBuilder, ChildFetchRegistersParentFirstAndOnlyOnce) {
  const auto& order = CMetaClassManager::Instance().GetRegistrationOrder();
  // This needs a process in which nothing has fetched the test classes yet. A test placed earlier
  // that touched them would make the lookup return a class and stop this test here.
  ASSERT_EQ(CMetaClassManager::Instance().GetClass(ClassId(0x7F001000)), nullptr);
  CMetaClass& block = CTestBlock::GetMetaClassStatic();
  const size_t n = order.size();
  EXPECT_LT(Position(0x06004000), Position(0x7F001000));
  // Adjacent positions show that the parent is registered while the child is being built, directly
  // before it, with no other class in between.
  EXPECT_EQ(Position(0x7F001000) + 1, Position(0x7F002000));
  EXPECT_EQ(&CTestBlock::GetMetaClassStatic(), &block);
  CTestParams::GetMetaClassStatic();
  EXPECT_EQ(order.size(), n);  // nothing built again
  EXPECT_EQ(block.GetParent(), &CTestParams::GetMetaClassStatic());
}

TEST(MetaClassBuilder, DescriptionsCarryTheTagTables) {
  const CMetaClass& block = CTestBlock::GetMetaClassStatic();
  const TagInfo expectedClassTags = {
      {"profile", "isis"},         {"displayName", "Test Block"}, {"name", "TestBlock"},
      {"isReadOnly", "false"},     {"isInternal", "false"},       {"noSave", "false"},
      {"isSingleton", "false"},    {"idlMapped", "isis"},         {"canCreate", "true"},
      {"baseClass", "TestParams"}, {"id", "0x7F002000"},          {"ilMapped", "default"}};
  EXPECT_EQ(block.GetMetaInfo().tagInfo, expectedClassTags);
  EXPECT_EQ(CTestParams::GetMetaClassStatic().GetMetaInfo().GetTag("canCreate"), "false");
  // CTestParams sets no display name, and the tag is then absent rather than present with an empty
  // value.
  EXPECT_EQ(CTestParams::GetMetaClassStatic().GetMetaInfo().FindTag("displayName"), nullptr);

  // Own properties in id order.
  std::vector<PropId> ids;
  for (auto* p : CTestParams::GetMetaClassStatic().GetProperties()) ids.push_back(p->GetPropertyId());
  EXPECT_EQ(ids, (std::vector<PropId>{0x7F001001, 0x7F001002}));

  const MetaPropertyInfo& state = block.FindProperty(PropId{0x7F002006})->GetMetaInfo();
  EXPECT_EQ(state.typeName, "u16");
  EXPECT_EQ(state.type, PropType::U16);
  EXPECT_TRUE(state.noSave && state.isReadOnly);
  EXPECT_EQ(state.onModifyNotifyMode, NotifyMode::QUEUED);
  EXPECT_EQ(state.GetTag("category"), "state");
  EXPECT_EQ(state.GetTag("collectionType"), "vector");
  EXPECT_EQ(state.GetTag("onModifyNotifyMode"), "queued");
  const MetaPropertyInfo& level = block.FindProperty("Level")->GetMetaInfo();
  // Level is found through the block but declared by its parent. The enumeration owner is
  // therefore the parent's id 0x7F001000, not the block's 0x7F002000.
  EXPECT_EQ(level.enumClassId, ClassId(0x7F001000));
  EXPECT_EQ(level.enumName, "EnumLevel");
  EXPECT_EQ(level.GetTag("default"), "LEVEL2");
  const MetaPropertyInfo& tags = block.FindProperty("Tags")->GetMetaInfo();
  EXPECT_EQ(tags.minOccurs, 0);
  EXPECT_EQ(tags.maxOccurs, 10);
  EXPECT_EQ(block.FindProperty("Sys")->GetMetaInfo().GetTag("idlMapped"), "false");
  EXPECT_EQ(block.FindProperty("Wide")->GetMetaInfo().enumClassId, ClassId(0));

  const MetaRelationInfo* rel = CRelationManager::Instance().FindById(0x7F002002);
  ASSERT_NE(rel, nullptr);
  EXPECT_EQ(rel->typeName, "ParentChild");
  EXPECT_EQ(rel->typeCode, PARENT_CHILD);
  EXPECT_EQ(rel->srcClassId, ClassId(0x7F002000));
  EXPECT_EQ(rel->dstClassId, ClassId(0x06006000));
  EXPECT_TRUE(rel->saveAtSource);
  EXPECT_FALSE(rel->allowDuplicate || rel->isInternal);
  EXPECT_EQ(rel->GetTag("type"), "framework.ParentChild");
  EXPECT_EQ(rel->GetTag("dstClassRef"), "routing.travex.TeParams");
  EXPECT_EQ(rel->GetTag("srcName"), "none");

  // Attributes in the order given.
  ASSERT_EQ(block.GetAttributes().size(), 2u);
  EXPECT_EQ(block.GetAttributes()[0]->GetName(), "CommandCategory");
  EXPECT_EQ(block.GetAttributes()[0]->GetValueAsString(), "ISIS");
  EXPECT_EQ(block.GetAttributes()[1]->GetTypeId(), 0x01000019u);
}

class BuiltObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fetching the meta-class registers it, so creation by class id works even when one of these
    // tests is run alone.
    CTestBlock::GetMetaClassStatic();
    ObjectTestInterface::DestroyAllObjects();
  }
  void TearDown() override { ObjectTestInterface::DestroyAllObjects(); }
  // Returns a plain pointer to a block under the project. The caller doesn't delete it: TearDown
  // destroys the objects that are left.
  CScriptable* NewBlock() {
    CScriptableCreator c;
    return c.Create(ClassId(0x7F002000), &CProject::Instance(), true, true, 0);
  }
};

TEST_F(BuiltObjectTest, NewObjectReadsOwnAndInheritedDefaults) {
  CScriptable* b = NewBlock();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetU8(0x7F001001), 2);  // enum default as its number, from the parent
  EXPECT_EQ(b->GetU32(0x7F001002), 1u);
  EXPECT_EQ(b->GetString(0x7F002003), "000001");
  EXPECT_FALSE(b->GetNullableHasValue(0x7F002004));
  // The list starts empty although its table default is "0", because that default belongs to the
  // elements.
  EXPECT_TRUE(b->GetConstCollection<uint32_t>(0x7F002005).GetValues().empty());
  EXPECT_EQ(b->GetConstCollection<uint32_t>(0x7F002005).GetElementDefault(), 0u);
  EXPECT_EQ(b->GetU32(0x7F002007), 1u);
  EXPECT_EQ(b->GetMac(0x7F002008).ToString(), "00:00:00:00:00:01");
  EXPECT_NE(b->GetObject(ClassId(0x06006000)), nullptr);  // required child
}

TEST_F(BuiltObjectTest, ValidatorsFromTheTable) {
  CScriptable* b = NewBlock();
  b->Set(0x7F001002, uint32_t{16777214});
  EXPECT_THROW(b->Set(0x7F001002, uint32_t{16777215}), CQorInvalidArgument);
  EXPECT_THROW(b->Set(0x7F002003, std::string("12345")), CQorInvalidArgument);
  EXPECT_THROW(b->SetFromString(0x7F001001, "LEVEL1_AND_2"), CQorInvalidArgument);
  auto& tags = b->GetCollection<uint32_t>(0x7F002005);
  // Ten tags, 0 to 9, fill the list to its upper bound, so the next one is the eleventh and is
  // refused.
  for (uint32_t i = 0; i < 10; ++i) tags.Add(i);
  EXPECT_THROW(tags.Add(10), CQorInvalidArgument);
}

TEST_F(BuiltObjectTest, AbstractClassRefusesCreation) {
  CScriptableCreator c;
  try {
    c.Create(ClassId(0x7F001000), &CProject::Instance());
    FAIL() << "abstract class created";
  } catch (const CQorLogicError& e) {
    // The message carries the C++ class name with its leading C, not the registered name
    // "TestParams". Checking that text is why the exception is caught by hand.
    EXPECT_STREQ(e.what(), "Trying to create an abstract class : CTestParams");
  }
}

TEST_F(BuiltObjectTest, HoldersAndDeleter) {
  CScriptableCreator c;
  // A handle is kept instead of a pointer, because it can still be looked up after the object is
  // gone.
  Handle dropped;
  {
    // Leaving the scope with the holder still full marks the object as deleted but doesn't destroy
    // it yet, so the registry still finds it afterwards.
    auto held = c.CreateOwned(ClassId(0x7F002000), &CProject::Instance(), true, true, 0);
    ASSERT_TRUE(held);
    dropped = held->GetObjectHandle();
  }
  EXPECT_TRUE(CHandleRegistry::Instance().Find(dropped)->IsDeleted());
  auto kept = c.CreateFromClassId(0x7F002000, &CProject::Instance(), true, true, 0);
  // Releasing the holder gives up its claim, so the object stays alive when the holder goes.
  CScriptable* k = kept.release();
  EXPECT_FALSE(k->IsDeleted());
  // An unknown class id gives an empty holder here, not an exception.
  EXPECT_EQ(c.CreateFromClassId(0x7F0FF000, &CProject::Instance(), true, true, 0).get(), nullptr);
  // Blocks from earlier tests have already raised the counter. From zero, the commit must bring it
  // to exactly 1: the dropped block is destroyed and the released one is not.
  CTestBlock::destroyed = 0;
  CObjectChangeTracker::Instance().Commit();  // destroys the deleted one through its deleter
  EXPECT_EQ(CTestBlock::destroyed, 1);
  EXPECT_EQ(CHandleRegistry::Instance().Find(dropped), nullptr);
  qor::isis::meta::DestroyScriptable(nullptr);  // a null object is ignored
}

}  // namespace
