// Objects: creation, properties, relations, states, delegates, deletion.
#include <gtest/gtest.h>

#include "TestClasses.h"

using namespace fwtest;
using qor::common::CIpAddress;
using qor::common::CMacAddress;

namespace {

// Gives each test the registered classes, no leftover objects, an empty trace and a TNode whose
// init succeeds.
class ObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAll();
    ObjectTestInterface::DestroyAllObjects();
    // Cleared after the old objects are destroyed, so nothing written during their destruction
    // reaches the test.
    Trace().clear();
    TNode::failInit = false;
  }
  void TearDown() override { ObjectTestInterface::DestroyAllObjects(); }

  // Without a parent the node goes under the project. Each node also brings one TLeaf with it,
  // which matters to tests that count objects. A failed creation gives null, which the cast passes
  // on.
  TNode* NewNode(CScriptable* parent = nullptr) {
    CScriptableCreator c;
    return static_cast<TNode*>(
        c.Create(TNode::CLASS_ID, parent ? parent : &CProject::Instance(), true, true, 0));
  }
  // Stands for an apply: new and modified objects become clean, and deleted ones can no longer be
  // found by handle, so tests must not use pointers to them afterwards.
  void Commit() { CObjectChangeTracker::Instance().Commit(); }
};

TEST_F(ObjectTest, NewObjectReadsArchetypeDefaultsIncludingInherited) {
  TNode* n = NewNode();
  EXPECT_EQ(n->GetU32(0x7E001001), 42u);  // TBase's
  EXPECT_EQ(n->GetU8(TNode::P_U8), 1);
  EXPECT_EQ(n->GetU16(TNode::P_U16), 1492);
  EXPECT_EQ(n->GetString(TNode::P_STR), "000001");
  EXPECT_EQ(n->GetIp(TNode::P_IP).ToString(), "192.0.2.1");
  EXPECT_EQ(n->GetMac(TNode::P_MAC).ToString(), "00:00:00:00:00:01");
  EXPECT_EQ(n->GetIpv6(TNode::P_IPV6).ToString(), "2001:db8::1");
  // The default is written as the name LEVEL2; the typed getter gives its number 2 and the text
  // getter gives the name back.
  EXPECT_EQ(n->GetU8(TNode::P_LEVEL), 2);
  EXPECT_EQ(n->GetAsString(TNode::P_LEVEL), "LEVEL2");
  EXPECT_FALSE(n->GetNullableHasValue(TNode::P_NULLABLE_IP));
  EXPECT_EQ(n->GetAsString(TNode::P_NULLABLE_IP), "null");
  // The same pattern for a hex property: the number is plain 1, while the text keeps its 0x form.
  EXPECT_EQ(n->GetU32(TNode::P_HEX), 1u);
  EXPECT_EQ(n->GetAsString(TNode::P_HEX), "0x1");
  EXPECT_TRUE(n->GetConstCollection<uint32_t>(TNode::P_LIST).GetValues().empty());
  EXPECT_EQ(n->GetDataStore().GetOwnCount(), 0u);  // nothing copied until written
  // The display name plus a number. Several tests rely on the numbering starting at 1 again once
  // all objects are destroyed.
  EXPECT_EQ(n->GetName(), "Test Node 1");
}

// Reading needs the exact type of the property, while writing accepts another integer type as long
// as the value fits.
TEST_F(ObjectTest, WrongTypeOrUnknownPropertyIsRefused) {
  TNode* n = NewNode();
  EXPECT_THROW(n->GetU16(TNode::P_U8), CQorInvalidArgument);
  EXPECT_THROW(n->GetU8(0x7E00FFFF), CQorInvalidArgument);
  EXPECT_THROW(n->Set(TNode::P_STR, uint32_t{3}), CQorInvalidArgument);
  EXPECT_THROW(n->Set(TNode::P_U8, uint32_t{256}), CQorInvalidArgument);  // does not fit u8
  EXPECT_THROW(n->Set(TNode::P_U8, -1), CQorInvalidArgument);
  n->Set(TNode::P_U8, 5);  // an int that fits
  EXPECT_EQ(n->GetU8(TNode::P_U8), 5);
  // This value needs more than 32 bits; cut to 32 it would read back as 0.
  n->Set(TNode::P_U64, uint64_t{1} << 40);
  EXPECT_EQ(n->GetU64(TNode::P_U64), uint64_t{1} << 40);
}

// One text to set on a property of a new node, and whether the property should take it.
struct ValueCase {
  PropId id;
  const char* text;
  bool accepted;
};

TEST_F(ObjectTest, ValidatorsAndEnumerationsAtTheEdges) {
  static const std::string k28(28, 'a');
  // Ranges are tried on both sides of their limits, such as 0, 1, 63 and 64 for 1 to 63. The empty
  // area passes through the second half of the pattern. An enumeration takes an entry's name or
  // its number, so 2 passes and 3 does not. A list is checked for its length and for each value:
  // four entries fail, and so does 1001.
  const ValueCase cases[] = {
      {TNode::P_U8, "0", false},
      {TNode::P_U8, "1", true},
      {TNode::P_U8, "63", true},
      {TNode::P_U8, "64", false},
      {TNode::P_U16, "99", false},
      {TNode::P_U16, "100", true},
      {TNode::P_U16, "1492", true},
      {TNode::P_U16, "1493", false},
      {TNode::P_U32, "16777214", true},
      {TNode::P_U32, "16777215", false},
      {TNode::P_STR, "", true},
      {TNode::P_STR, "12345", false},
      {TNode::P_STR, "123456", true},
      {TNode::P_STR, k28.c_str(), true},
      {TNode::P_STR, "12345G", false},
      {TNode::P_LEVEL, "LEVEL1", true},
      {TNode::P_LEVEL, "LEVEL3", false},
      {TNode::P_LEVEL, "2", true},
      {TNode::P_LEVEL, "3", false},
      {TNode::P_LIST, "1,2,3", true},
      {TNode::P_LIST, "1,2,3,4", false},
      {TNode::P_LIST, "1001", false},
      {TNode::P_IP, "10.0.0.300", false},
      {TNode::P_MAC, "00:00:00:00:00:0g", false},
      {TNode::P_BOOL, "maybe", false},
      {TNode::P_U8, "abc", false},
      {TNode::P_NULLABLE_IP, "null", true},
      {TNode::P_NULLABLE_IP, "10.1.1.1", true},
  };
  for (const auto& c : cases) {
    // A new node for each case, so the old value is the default and not something an earlier case
    // stored.
    TNode* n = NewNode();
    const std::string before = n->GetAsString(c.id);
    if (c.accepted) {
      EXPECT_NO_THROW(n->SetFromString(c.id, c.text)) << c.text;
    } else {
      EXPECT_THROW(n->SetFromString(c.id, c.text), CQorInvalidArgument) << c.text;
      EXPECT_EQ(n->GetAsString(c.id), before) << "refused value must leave the old one: " << c.text;
    }
  }
  // 28 hex digits pass; 29 do not.
  TNode* n = NewNode();
  EXPECT_THROW(n->Set(TNode::P_STR, std::string(29, 'a')), CQorInvalidArgument);
}

// A pattern's own text is the whole message, whereas a range refusal is put together from the
// property name and its limits, so the second half looks for those parts.
TEST_F(ObjectTest, RefusalCarriesTheValidatorMessage) {
  TNode* n = NewNode();
  try {
    n->Set(TNode::P_STR, std::string("xyz"));
    // Reached when nothing was thrown. It records the failure and returns from the test, so the
    // handler below does not hide it.
    FAIL();
  } catch (const CQorInvalidArgument& e) {
    EXPECT_STREQ(e.what(), "Area must contain 6 - 28 HEX values");
  }
  try {
    n->Set(TNode::P_U16, uint16_t{99});
    FAIL();
  } catch (const CQorInvalidArgument& e) {
    EXPECT_NE(std::string(e.what()).find("Medium"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("100 to 1492"), std::string::npos);
  }
}

TEST_F(ObjectTest, NullableValues) {
  TNode* n = NewNode();
  // Setting a value also turns the has-value flag on, so no separate call is needed.
  n->Set(TNode::P_NULLABLE_IP, CIpAddress(10, 0, 0, 1));
  EXPECT_TRUE(n->GetNullableHasValue(TNode::P_NULLABLE_IP));
  EXPECT_EQ(n->GetAsString(TNode::P_NULLABLE_IP), "10.0.0.1");
  n->SetNullableHasValue(TNode::P_NULLABLE_IP, false);
  EXPECT_EQ(n->GetAsString(TNode::P_NULLABLE_IP), "null");
  // P_U8 is not described as nullable, so even clearing it is refused.
  EXPECT_THROW(n->SetNullableHasValue(TNode::P_U8, false), CQorInvalidArgument);
}

TEST_F(ObjectTest, CollectionsAreBoundAndValidated) {
  TNode* n = NewNode();
  // Without this commit the object would stay new, and the change to modified could not be seen.
  Commit();
  int calls = 0;
  n->RegisterPropertyChangeDelegate(TNode::P_LIST,
                                    PropertyChangeDelegate([&](CScriptable*, PropId) { ++calls; }, &calls));
  // The returned list stays tied to its object: adding to it runs the validators, changes the
  // object's state and calls the delegates.
  auto& list = n->GetCollection<uint32_t>(TNode::P_LIST);
  list.Add(5);
  list.Add(6);
  EXPECT_EQ(n->GetObjectState(), STATE_MODIFIED);
  // One call for each Add, not one for the whole batch.
  EXPECT_EQ(calls, 2);
  list.Add(7);
  EXPECT_THROW(list.Add(8), CQorInvalidArgument);  // at most 3
  EXPECT_THROW(list.SetAt(0, 1001), CQorInvalidArgument);
  // Both refusals above left the list as it was: the fourth entry broke the length limit, and 1001
  // the limit of 1000 on each value.
  EXPECT_EQ(n->GetAsString(TNode::P_LIST), "5,6,7");
  // The element type has to match too; Tags holds u32 values.
  EXPECT_THROW(n->GetCollection<uint16_t>(TNode::P_LIST), CQorInvalidArgument);
  // Another object's list is untouched (the archetype was copied, not shared).
  TNode* m = NewNode();
  EXPECT_TRUE(m->GetConstCollection<uint32_t>(TNode::P_LIST).GetValues().empty());
}

// The state compares an object with the last commit, so editing a new object leaves it new, and an
// edit counts as a modification only when the value really differs.
TEST_F(ObjectTest, StatesSinceTheLastApply) {
  TNode* n = NewNode();
  EXPECT_EQ(n->GetObjectState(), STATE_NEW);
  n->Set(TNode::P_U8, uint8_t{9});
  EXPECT_EQ(n->GetObjectState(), STATE_NEW);
  Commit();
  EXPECT_EQ(n->GetObjectState(), STATE_CLEAN);
  n->Set(TNode::P_U8, uint8_t{9});  // same value: no change
  EXPECT_EQ(n->GetObjectState(), STATE_CLEAN);
  // This property is described as state, so changing it leaves the object clean.
  n->Set(TNode::P_STATE, uint16_t{3});  // state values are not configuration
  EXPECT_EQ(n->GetObjectState(), STATE_CLEAN);
  n->Set(TNode::P_U8, uint8_t{10});
  EXPECT_EQ(n->GetObjectState(), STATE_MODIFIED);
  Commit();
  EXPECT_EQ(n->GetObjectState(), STATE_CLEAN);
}

// A change anywhere below an object shows on it and its ancestors until
// the next commit; status values, and objects beside it, do not count.
TEST_F(ObjectTest, UnchangedBelowFollowsEveryChangeUnderTheObject) {
  // The changes that count happen at or below mid, so one expected flag serves both top and mid.
  const struct {
    const char* name;
    bool changesTop;  // the tree's top node reads as changed afterwards
    // A plain function pointer is enough because the lambdas capture nothing; the nodes they need
    // come as arguments.
    void (*change)(TNode* top, TNode* mid, TNode* low, TNode* other);
  } cases[] = {
      {"nothing", false, [](TNode*, TNode*, TNode*, TNode*) {}},
      {"a status value", false,
       [](TNode*, TNode*, TNode* low, TNode*) { low->Set(TNode::P_STATE, uint16_t{2}); }},
      {"a value deep down", true,
       [](TNode*, TNode*, TNode* low, TNode*) { low->Set(TNode::P_U8, uint8_t{5}); }},
      {"an object beside it", false,
       [](TNode*, TNode*, TNode*, TNode* other) { other->Set(TNode::P_U8, uint8_t{5}); }},
      {"a new child", true,
       [](TNode*, TNode*, TNode* low, TNode*) {
         CScriptableCreator c;
         c.Create(TNode::CLASS_ID, low);
       }},
      {"a deleted child", true, [](TNode*, TNode*, TNode* low, TNode*) { low->MarkDelete(); }},
      {"a child moved away", true,
       [](TNode*, TNode* mid, TNode* low, TNode* other) {
         // An object takes one parent at a time, so it has to leave mid before other can accept
         // it.
         mid->RemoveObject(*low);
         other->AddObject(*low);
       }},
      {"a link made below", true,
       [](TNode*, TNode*, TNode* low, TNode* other) { low->AddObject(*other, RelationType(0x7E0000AB)); }},
  };
  for (const auto& c : cases) {
    ObjectTestInterface::DestroyAllObjects();
    TNode* top = NewNode();
    TNode* mid = NewNode(top);
    TNode* low = NewNode(mid);
    TNode* other = NewNode();
    // Objects created since the last commit count as changes themselves, so the tree has to be
    // committed before a single change can be measured.
    EXPECT_FALSE(top->IsUnchangedBelow()) << c.name << ": new objects";
    Commit();
    ASSERT_TRUE(top->IsUnchangedBelow()) << c.name;
    c.change(top, mid, low, other);
    EXPECT_EQ(top->IsUnchangedBelow(), !c.changesTop) << c.name;
    EXPECT_EQ(mid->IsUnchangedBelow(), !c.changesTop) << c.name;
    Commit();
    EXPECT_TRUE(top->IsUnchangedBelow()) << c.name << ": after the commit";
  }
  // A view may show objects as fresh: nothing reads as unchanged under one.
  TNode* n = NewNode();
  Commit();
  ApplyView view;
  // The view is empty, yet having one set is enough for the answer to turn false. It is passed by
  // address, so it is taken out again while it still exists.
  CObjectChangeTracker::Instance().SetView(&view);
  EXPECT_FALSE(n->IsUnchangedBelow());
  CObjectChangeTracker::Instance().SetView(nullptr);
  EXPECT_TRUE(n->IsUnchangedBelow());
}

// A part of the tree made since the last apply throughout holds nothing
// older, until an older object is linked somewhere below it.
TEST_F(ObjectTest, NewThroughoutUntilAnOlderObjectIsLinkedBelow) {
  // Becomes the older part of the tree at the commit below; until then it is as new as the rest.
  TNode* old = NewNode();
  TNode* oldChild = NewNode(old);
  EXPECT_TRUE(old->IsNewThroughout()) << "a new tree";
  Commit();
  EXPECT_FALSE(old->IsNewThroughout());
  EXPECT_FALSE(oldChild->IsNewThroughout());

  TNode* top = NewNode();
  TNode* mid = NewNode(top);
  TNode* low = NewNode(mid);
  TNode* aside = NewNode();
  TNode* asideLow = NewNode(aside);
  EXPECT_TRUE(top->IsNewThroughout()) << "new objects under the older project";
  // An older object moved below ends it for every new object above it.
  old->RemoveObject(*oldChild);
  // The older child now sits three levels below top, and the nodes on the way up, low, mid and
  // top, all lose the property.
  low->AddObject(*oldChild);
  for (TNode* n : {top, mid, low}) EXPECT_FALSE(n->IsNewThroughout());
  EXPECT_FALSE(old->IsNewThroughout());
  EXPECT_TRUE(aside->IsNewThroughout()) << "a new tree beside it";
  // A new part holding an older object ends it where it is linked in.
  CProject::Instance().RemoveObject(*top);
  // top itself is new but carries oldChild, so aside and asideLow lose the property although the
  // object linked to them is not old.
  asideLow->AddObject(*top);
  EXPECT_FALSE(aside->IsNewThroughout());
  EXPECT_FALSE(asideLow->IsNewThroughout());
  // Links other than parent-child do not count.
  TNode* user = NewNode();
  user->AddObject(*old, RelationType(0x7E0000AB));
  EXPECT_TRUE(user->IsNewThroughout());
  Commit();
  // aside became old at the commit, which does not stop a new object below it from being new
  // throughout.
  TNode* later = NewNode(aside);
  EXPECT_TRUE(later->IsNewThroughout()) << "after the commit";
  EXPECT_FALSE(aside->IsNewThroughout());
}

TEST_F(ObjectTest, CreatorLinksMakesRequiredChildrenThenInits) {
  TNode* n = NewNode();
  EXPECT_EQ(n->GetParent(), &CProject::Instance());
  ScriptableVec leaves;
  n->GetObjects(leaves, TLeaf::CLASS_ID);
  ASSERT_EQ(leaves.size(), 1u);  // minimum one
  EXPECT_EQ(leaves[0]->GetParent(), n);
  ASSERT_FALSE(Trace().empty());
  // The leaf was linked first, so the count is 1, and init is the last hook to write to the trace.
  EXPECT_EQ(Trace().back(), "init 1");  // OnInit sees its required child
  EXPECT_EQ(CHandleRegistry::Instance().Find(n->GetObjectHandle()), n);
}

// An unknown class id gives null, while an exception from a class's factory passes through Create
// to the caller.
TEST_F(ObjectTest, CreateUnknownOrAbstractClass) {
  CScriptableCreator c;
  EXPECT_EQ(c.Create(ClassId(0x7EFFF000), &CProject::Instance()), nullptr);
  try {
    c.Create(TAbstract::CLASS_ID, &CProject::Instance());
    FAIL();
  } catch (const CQorLogicError& e) {
    EXPECT_STREQ(e.what(), "Trying to create an abstract class : TAbstract");
  }
}

// A refused init gives null, and the project must not keep a half-made node among its children.
TEST_F(ObjectTest, FailedInitLeavesNothingInTheTree) {
  TNode::failInit = true;
  CScriptableCreator c;
  EXPECT_EQ(c.Create(TNode::CLASS_ID, &CProject::Instance()), nullptr);
  EXPECT_TRUE(CProject::Instance().GetObjects(TNode::CLASS_ID).empty());
}

TEST_F(ObjectTest, RelationsFollowDescriptionsAndInheritance) {
  TNode* a = NewNode();
  TLeaf* leaf = static_cast<TLeaf*>(a->GetObject(TLeaf::CLASS_ID));
  // A leaf cannot hold a node; a node takes at most two leaves; one parent only.
  TNode* b = NewNode();
  EXPECT_THROW(leaf->AddObject(*b), CQorInvalidArgument);
  CScriptableCreator c;
  // The node received its first leaf when it was created, so this is the second and the next one
  // exceeds the limit of 2.
  c.Create(TLeaf::CLASS_ID, a);
  EXPECT_THROW(c.Create(TLeaf::CLASS_ID, a), CQorInvalidArgument);
  EXPECT_THROW(a->AddObject(*b), CQorInvalidArgument);  // b already under the project
  // IsTypeOf: a TNode is a TBase and a Scriptable.
  EXPECT_TRUE(a->IsTypeOf(TBase::CLASS_ID));
  EXPECT_TRUE(a->IsTypeOf(CScriptable::CLASS_ID));
  EXPECT_FALSE(leaf->IsTypeOf(TBase::CLASS_ID));
  // The search by base class finds both nodes, a and b.
  EXPECT_EQ(CProject::Instance().GetObjects(TBase::CLASS_ID).size(), 2u);
  // A relation id nobody described is refused; a described one links its
  // classes, visible from both ends.
  EXPECT_THROW(leaf->AddObject(*b, RelationType(0x7E0000FF)), CQorInvalidArgument);
  EXPECT_THROW(b->AddObject(*leaf, RelationType(0x7E0000AA)), CQorInvalidArgument);  // the other way round
  const RelationType uses(0x7E0000AA);
  EXPECT_TRUE(leaf->AddObject(*b, uses));
  EXPECT_FALSE(leaf->AddObject(*b, uses));  // already linked
  // The relation runs from leaf to node, so b sees the leaf in the reverse direction.
  EXPECT_EQ(b->GetObject(TLeaf::CLASS_ID, uses.ReverseDir()), leaf);
  EXPECT_EQ(leaf->GetObject(TNode::CLASS_ID, uses), b);
  // No node links to the leaf through this relation, so looking backwards from it finds nothing.
  EXPECT_EQ(leaf->GetObject(TNode::CLASS_ID, uses.ReverseDir()), nullptr);
}

// Added and removed links are measured against the last commit and can be read from both ends, the
// far end using the reverse direction.
TEST_F(ObjectTest, AddedAndRemovedSinceTheLastApply) {
  TNode* a = NewNode();
  TNode* b = NewNode();
  const RelationType link(0x7E0000AB);
  Commit();
  ScriptableVec v;
  a->AddObject(*b, link);
  a->GetAddedObjects(v, TNode::CLASS_ID, link);
  EXPECT_EQ(v, ScriptableVec{b});
  v.clear();
  b->GetAddedObjects(v, TNode::CLASS_ID, link.ReverseDir());
  EXPECT_EQ(v, ScriptableVec{a});
  EXPECT_EQ(a->GetObjectState(), STATE_CLEAN);  // links do not change the object state
  Commit();
  v.clear();
  a->GetAddedObjects(v, TNode::CLASS_ID, link);
  EXPECT_TRUE(v.empty());
  a->RemoveObject(*b, link);
  a->GetRemovedObjects(v, TNode::CLASS_ID, link);
  EXPECT_EQ(v, ScriptableVec{b});
  // Linking again before the apply cancels the removal.
  a->AddObject(*b, link);
  v.clear();
  a->GetRemovedObjects(v, TNode::CLASS_ID, link);
  a->GetAddedObjects(v, TNode::CLASS_ID, link);
  EXPECT_TRUE(v.empty());
  // Results append; the class filter applies.
  TLeaf* leaf = static_cast<TLeaf*>(a->GetObject(TLeaf::CLASS_ID));
  Commit();
  // Starts with an entry already in the list, to show that the queries append and do not clear it.
  v = {leaf};
  a->RemoveObject(*b, link);
  // The removed object is a TNode, so the TLeaf filter leaves the list alone; the TBase filter
  // below finds it through inheritance.
  a->GetRemovedObjects(v, TLeaf::CLASS_ID, link);
  EXPECT_EQ(v, ScriptableVec{leaf});
  a->GetRemovedObjects(v, TBase::CLASS_ID, link);
  EXPECT_EQ(v, (ScriptableVec{leaf, b}));
}

// Links with objects created since the last apply, mixed with links between
// older ones: added in link order on both sides, and undoing them is no change.
TEST_F(ObjectTest, LinksOfNewObjectsCountAsAddedOnBothSides) {
  TNode* old1 = NewNode();
  TNode* old2 = NewNode();
  TNode* old3 = NewNode();
  const RelationType link(0x7E0000AB);
  Commit();
  // Created after the commit, unlike old1 to old3, so its links join a new object to an older one.
  TNode* fresh = NewNode();
  old1->AddObject(*old2, link);
  old1->AddObject(*fresh, link);
  old1->AddObject(*old3, link);
  ScriptableVec v;
  old1->GetAddedObjects(v, TNode::CLASS_ID, link);
  EXPECT_EQ(v, (ScriptableVec{old2, fresh, old3}));
  v.clear();
  fresh->GetAddedObjects(v, TNode::CLASS_ID, link.ReverseDir());
  EXPECT_EQ(v, ScriptableVec{old1});
  // This link was made and undone since the commit, so it is reported neither as added nor as
  // removed.
  old1->RemoveObject(*fresh, link);
  old1->RemoveObject(*old2, link);
  // Linking old2 again puts it behind old3, so the order of the added objects changes with it.
  old1->AddObject(*old2, link);
  v.clear();
  old1->GetAddedObjects(v, TNode::CLASS_ID, link);
  EXPECT_EQ(v, (ScriptableVec{old3, old2}));
  v.clear();
  old1->GetRemovedObjects(v, TNode::CLASS_ID, link);
  fresh->GetRemovedObjects(v, TNode::CLASS_ID, link.ReverseDir());
  EXPECT_TRUE(v.empty());

  // An older child moved under a new parent and deleted names its first parent.
  TNode* child = NewNode(old1);
  Commit();
  TNode* newParent = NewNode();
  old1->RemoveObject(*child);
  newParent->AddObject(*child);
  EXPECT_EQ(child->GetParent(), newParent);
  // The link to newParent was made after the commit. Once deleted, the child names old1 again, the
  // parent it had at that commit.
  child->MarkDelete();
  EXPECT_EQ(child->GetParent(), old1);
  v.clear();
  old1->GetRemovedObjects(v, TNode::CLASS_ID);
  // Both queries write to the same list, and it ends up with one child, so newParent reports no
  // removal.
  newParent->GetRemovedObjects(v, TNode::CLASS_ID);
  EXPECT_EQ(v, ScriptableVec{child});
  Commit();
  v.clear();
  old1->GetAddedObjects(v, TNode::CLASS_ID, link);
  EXPECT_TRUE(v.empty());
}

// Link lists keep link order from one object to many and back.
TEST_F(ObjectTest, LinkOrderThroughGrowthAndRemoval) {
  // The hub goes from no link to one, to six, and back to none, with the order checked on the way.
  TNode* hub = NewNode();
  const RelationType link(0x7E0000AB);
  std::vector<TNode*> nodes;
  for (int i = 0; i < 6; ++i) nodes.push_back(NewNode());
  auto linked = [&] {
    ScriptableVec v;
    hub->GetObjects(v, TNode::CLASS_ID, link);
    return v;
  };
  hub->AddObject(*nodes[0], link);
  EXPECT_EQ(linked(), ScriptableVec{nodes[0]});
  EXPECT_TRUE(nodes[0]->ContainsObject(*hub, link.ReverseDir()));
  for (int i = 1; i < 6; ++i) hub->AddObject(*nodes[i], link);
  // Takes out the first, a middle and the last entry, leaving 1, 2 and 4 in their old order.
  for (int i : {0, 3, 5}) hub->RemoveObject(*nodes[i], link);
  EXPECT_EQ(linked(), (ScriptableVec{nodes[1], nodes[2], nodes[4]}));
  EXPECT_FALSE(hub->ContainsObject(*nodes[3], link));
  EXPECT_TRUE(hub->ContainsObject(*nodes[4], link));
  // A node linked again goes to the end and does not get its old place back.
  hub->AddObject(*nodes[0], link);
  EXPECT_EQ(linked(), (ScriptableVec{nodes[1], nodes[2], nodes[4], nodes[0]}));
  // Asking for a single object gives the first in link order.
  EXPECT_EQ(hub->GetObject(TNode::CLASS_ID, link), nodes[1]);
  for (TNode* n : {nodes[1], nodes[2], nodes[4], nodes[0]}) hub->RemoveObject(*n, link);
  EXPECT_TRUE(linked().empty());
  EXPECT_EQ(hub->GetObject(TNode::CLASS_ID, link), nullptr);
}

TEST_F(ObjectTest, PropertyAndRelationDelegates) {
  TNode* a = NewNode();
  TNode* b = NewNode();
  // Turns each call into one line of text, so the order and arguments of both kinds of delegate
  // can be compared at once.
  struct Listener {
    std::vector<std::string> seen;
    void OnProp(CScriptable*, PropId id) { seen.push_back("prop " + FormatId(id)); }
    void OnRel(CScriptable* self, CScriptable* other, RelationType t, bool added) {
      seen.push_back(self->GetName() + (added ? " + " : " - ") + other->GetName() + " " +
                     (t.dir == RelationDir::DESTINATION ? "dst" : "src"));
    }
  } l;
  // Kept in variables because unregistering needs the same delegate values as registering.
  const PropertyChangeDelegate pd(&l, &Listener::OnProp);
  const RelationChangeDelegate rd(&l, &Listener::OnRel);
  // Registered through the property, found by name, and later unregistered through the object by
  // id; both ways reach the same registration.
  TNode::GetMetaClassStatic().FindProperty("Small")->RegisterOnModified(a, pd);
  a->RegisterRelationChangeDelegate(rd);
  a->Set(TNode::P_U8, uint8_t{3});
  a->Set(TNode::P_U16, uint16_t{200});  // no delegate on this one
  const RelationType link(0x7E0000AC);
  a->AddObject(*b, link);
  // Removed from b's end, yet a's delegate reports it from a's side, with b as the destination.
  b->RemoveObject(*a, link.ReverseDir());
  EXPECT_EQ(l.seen, (std::vector<std::string>{"prop 0x7E002001", "Test Node 1 + Test Node 2 dst",
                                              "Test Node 1 - Test Node 2 dst"}));
  a->UnregisterPropertyChangeDelegate(TNode::P_U8, pd);
  a->UnregisterRelationChangeDelegate(rd);
  a->Set(TNode::P_U8, uint8_t{4});
  a->AddObject(*b, link);
  // Still the three entries from before, so the last two changes reached no delegate.
  EXPECT_EQ(l.seen.size(), 3u);
}

// Deletion has two stages: marking unlinks the object and its children but keeps them reachable by
// handle, and the commit then makes them disappear.
TEST_F(ObjectTest, MarkDeleteRunsHookFirstAndKeepsHandleUntilCommit) {
  TNode* parent = NewNode();
  TNode* child = NewNode(parent);
  TLeaf* grandchild = static_cast<TLeaf*>(child->GetObject(TLeaf::CLASS_ID));
  const Handle hc = child->GetObjectHandle();
  const Handle hg = grandchild->GetObjectHandle();
  // The parent has to know the child from an earlier commit, or its deletion would not be reported
  // as a removal.
  Commit();
  Trace().clear();
  child->MarkDelete(true, true);
  ASSERT_FALSE(Trace().empty());
  EXPECT_EQ(Trace().front(), "markdelete parent=yes");  // still linked when the hook runs
  EXPECT_TRUE(child->IsDeleted());
  EXPECT_TRUE(grandchild->IsDeleted());
  EXPECT_EQ(child->GetObjectState(), STATE_DELETED);
  // Unlinked, but it still names the parent it was removed from until the commit.
  EXPECT_EQ(child->GetParent(), parent);
  EXPECT_EQ(CHandleRegistry::Instance().Find(hc), child);
  ScriptableVec removed;
  parent->GetRemovedObjects(removed, TNode::CLASS_ID);
  EXPECT_EQ(removed, ScriptableVec{child});
  EXPECT_EQ(parent->GetObjects(TNode::CLASS_ID).size(), 0u);
  // A deleted object cannot be linked again, not even to its former parent.
  EXPECT_THROW(parent->AddObject(*child), CQorInvalidArgument);
  Commit();
  // From here the tests go by handle, because the pointers to the child and grandchild must not be
  // used any more.
  EXPECT_EQ(CHandleRegistry::Instance().Find(hc), nullptr);
  EXPECT_EQ(CHandleRegistry::Instance().Find(hg), nullptr);
  removed.clear();
  parent->GetRemovedObjects(removed, TNode::CLASS_ID);
  EXPECT_TRUE(removed.empty());
}

// A deleted object is gone for its users: no value of it can be set, by
// any setter, and what it held stays.
TEST_F(ObjectTest, ADeletedObjectsValuesCannotBeSet) {
  TNode* n = NewNode();
  n->GetCollection<uint32_t>(TNode::P_LIST).Add(7);
  // Bound while the object is alive, to show that the check is made at the time of the change and
  // not when the list is fetched.
  VectorProperty<uint32_t>& tags = n->GetCollection<uint32_t>(TNode::P_LIST);
  n->MarkDelete();
  try {
    n->Set(TNode::P_U8, uint8_t{5});
    FAIL() << "set on a deleted object";
  } catch (const CQorInvalidArgument& e) {
    // The message names the property, the class and the object.
    EXPECT_STREQ(e.what(), "Cannot set Small of deleted TNode Test Node 1");
  }
  EXPECT_THROW(n->Set(TNode::P_U8, uint8_t{1}), CQorInvalidArgument);  // even the value it has
  EXPECT_THROW(n->SetFromString(TNode::P_STR, "0A0B0C"), CQorInvalidArgument);
  EXPECT_THROW(n->SetNullableHasValue(TNode::P_NULLABLE_IP, true), CQorInvalidArgument);
  EXPECT_THROW(tags.Add(8), CQorInvalidArgument);  // a list bound before the deletion
  // Reading still works until the commit: the default 1 and the list entry 7 are both there.
  EXPECT_EQ(n->GetU8(TNode::P_U8), 1);
  EXPECT_EQ(n->GetConstCollection<uint32_t>(TNode::P_LIST).GetValues(), std::vector<uint32_t>{7});
  Commit();
}

// A view set by the host changes what the object queries answer, not the
// objects: fresh objects read as new with every link added and none
// removed, gone ones with every link removed and none added.
TEST_F(ObjectTest, AnApplyViewShowsObjectsFreshOrGone) {
  TNode* a = NewNode();
  TNode* b = NewNode();
  TNode* c = NewNode();
  const RelationType link(0x7E0000AB);
  a->AddObject(*b, link);
  a->AddObject(*c, link);
  Commit();
  // The real state is now one kept link, to b, and one removal, c; both views below are compared
  // with it.
  a->RemoveObject(*c, link);
  auto linked = [&](bool added) {
    ScriptableVec v;
    if (added)
      a->GetAddedObjects(v, TNode::CLASS_ID, link);
    else
      a->GetRemovedObjects(v, TNode::CLASS_ID, link);
    return v;
  };
  ApplyView fresh;
  // Only a is put in the view, so b goes on reading as clean.
  fresh.AddFresh(*a);
  CObjectChangeTracker::Instance().SetView(&fresh);
  EXPECT_EQ(a->GetObjectState(), STATE_NEW);
  EXPECT_EQ(b->GetObjectState(), STATE_CLEAN);
  // c is missing because a fresh object shows the links it has now, and that one is gone.
  EXPECT_EQ(linked(true), ScriptableVec{b});
  EXPECT_TRUE(linked(false).empty());
  ApplyView gone;
  gone.AddGone(*a);
  CObjectChangeTracker::Instance().SetView(&gone);
  // A gone object reads as clean, not as deleted; its going shows in its links.
  EXPECT_EQ(a->GetObjectState(), STATE_CLEAN);
  EXPECT_TRUE(linked(true).empty());
  EXPECT_EQ(linked(false), (ScriptableVec{c, b}));  // what really went, then what is left
  CObjectChangeTracker::Instance().SetView(nullptr);
  // With the view taken out the real change is back, so the views did not alter the object.
  EXPECT_EQ(linked(false), ScriptableVec{c});
  Commit();
  EXPECT_EQ(a->GetObjectState(), STATE_CLEAN);
}

// The parent is committed first, so a report of the child in either query would stand out. Both
// queries append to one list, which must stay empty.
TEST_F(ObjectTest, ObjectCreatedAndDeletedBeforeApplyLeavesNoTrace) {
  TNode* parent = NewNode();
  Commit();
  TNode* child = NewNode(parent);
  child->MarkDelete();
  ScriptableVec v;
  parent->GetAddedObjects(v, TNode::CLASS_ID);
  parent->GetRemovedObjects(v, TNode::CLASS_ID);
  EXPECT_TRUE(v.empty());
  Commit();
}

TEST_F(ObjectTest, HolderMarksUnreleasedObjectDeleted) {
  CScriptableCreator c;
  Handle kept, dropped;
  {
    // The holder marks its object deleted when it goes out of scope unless the object is released,
    // which is how a creation can be abandoned halfway.
    auto h = c.CreateOwned(TNode::CLASS_ID, &CProject::Instance(), true, true, 0);
    ASSERT_TRUE(h);
    kept = h->GetObjectHandle();
    h.release();
  }
  {
    auto h = c.CreateFromClassId(TNode::CLASS_ID, &CProject::Instance(), true, true, 0);
    // Not released, so the end of this block marks the object deleted. The handle still finds it,
    // as no commit has run.
    dropped = h->GetObjectHandle();
  }
  EXPECT_FALSE(CHandleRegistry::Instance().Find(kept)->IsDeleted());
  EXPECT_TRUE(CHandleRegistry::Instance().Find(dropped)->IsDeleted());
}

TEST_F(ObjectTest, LocatorAndInputHandles) {
  TNode* a = NewNode();
  TNode* b = NewNode(a);
  TNode* c = NewNode();
  ScriptableVec found;
  CScriptableLocator::Instance().GetObjects(found, TNode::CLASS_ID, &CProject::Instance());
  // The locator searches the whole tree below the start and gives a node's descendants before its
  // next sibling: b lies under a and comes before c.
  EXPECT_EQ(found, (ScriptableVec{a, b, c}));
  ScriptableVec out;
  // The handle of a yields a and the node below it, so b is reached twice, once through a and once
  // by its own handle.
  CCommand::ProcessInputHandleVec(TNode::CLASS_ID, {a->GetObjectHandle(), b->GetObjectHandle(), 999999}, out);
  EXPECT_EQ(out, (ScriptableVec{a, b}));  // b once, the unknown handle skipped
  out.clear();
  CCommand::ProcessInputHandleVec(TLeaf::CLASS_ID, {CProject::Instance().GetObjectHandle()}, out);
  // The project is not a leaf itself, so its handle yields the leaves below it, one for each of
  // the three nodes.
  EXPECT_EQ(out.size(), 3u);
}

}  // namespace
