/*
 * Describes a small class hierarchy to the framework so that tests can create, link and delete
 * real objects. Each class builds its description once, in a function-local static, and asks for
 * its base's description on the way, so a base is described before its subclasses. RegisterAll
 * must run before objects are created by class id. The hooks of TNode write to one shared trace,
 * and its failure switch is shared too, so tests have to reset both.
 */
#pragma once
// Small classes described the way host libraries describe theirs.
#include <string>
#include <vector>

#include "qor/framework/Framework.h"
#include "qor/framework/testing/FrameworkTestInterface.h"

namespace fwtest {
using namespace qor::framework;

// Records hook calls in order, across objects.
inline std::vector<std::string>& Trace() {
  // An inline function's static is one object for the whole program, so test sources that include
  // this header share the same trace.
  static std::vector<std::string> t;
  return t;
}

// Has neither factory nor deleter and is tagged as not creatable; it gives TNode an inherited
// property to read.
class TBase : public CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x7E001000;
  static CMetaClass& GetMetaClassStatic();
  CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }
};

// A node: holds every property type; its required child is a TLeaf.
class TNode : public TBase {
 public:
  static constexpr uint32_t CLASS_ID = 0x7E002000;
  enum : PropId {
    // The names below count up from here, P_U16 being 0x7E002002 and P_HEX 0x7E00200E, so a name
    // inserted in the middle shifts the ids after it.
    P_U8 = 0x7E002001,
    P_U16,
    P_U32,
    P_U64,
    P_BOOL,
    P_STR,
    P_IP,
    P_MAC,
    P_IPV6,
    P_LEVEL,
    P_NULLABLE_IP,
    P_LIST,
    P_STATE,
    P_HEX
  };
  static CMetaClass& GetMetaClassStatic();
  CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }
  // Records how many leaves are linked at this moment, which shows whether required children exist
  // before init. Returning false makes the creation fail.
  bool OnInit() override {
    ScriptableVec leaves;
    // The id of TLeaf written out, because that class is declared further down.
    GetObjects(leaves, 0x7E003000);
    Trace().push_back("init " + std::to_string(leaves.size()));
    return !failInit;
  }
  // Notes whether the parent link is still there, so a test can tell that the hook runs before the
  // object is unlinked.
  bool OnMarkDelete() override {
    Trace().push_back(std::string("markdelete parent=") + (GetParent() ? "yes" : "no"));
    return true;
  }
  // An added TLeaf in the destination direction is recorded as "rel TLeaf +>", a removed one as
  // "rel TLeaf ->".
  void OnRelationModified(RelationType t, CScriptable& other, bool added) override {
    Trace().push_back("rel " + other.GetMetaClass().GetName() + (added ? " +" : " -") +
                      (t.dir == RelationDir::DESTINATION ? ">" : "<"));
  }
  // Applies to all TNode objects at once and stays set until reset, which ObjectTest does before
  // each test.
  static inline bool failInit = false;
};

class TLeaf : public CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x7E003000;
  static constexpr PropId P_BASEVAL = 0x7E001001;  // inherited from TBase? no: own
  static CMetaClass& GetMetaClassStatic();
  CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }
};

// Abstract: its factory throws.
class TAbstract : public CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x7E004000;
  static CMetaClass& GetMetaClassStatic();
};

inline CScriptable* NodeFactory() { return new TNode(); }
inline CScriptable* LeafFactory() { return new TLeaf(); }
inline CScriptable* AbstractFactory() {
  // A test compares this text exactly.
  throw CQorLogicError("Trying to create an abstract class : TAbstract");
}

inline CMetaClass& TBase::GetMetaClassStatic() {
  static CMetaClass& c =
      HostClassBuilder(CLASS_ID, "TBase", &CScriptable::GetMetaClassStatic(), nullptr, nullptr)
          .Tag("canCreate", "false")
          .Property({0x7E001001, "BaseValue", "u32", "42"})
          .Build();
  return c;
}

// Refers to TLeaf by id and does not call its description, so TLeaf has to be registered
// separately before a node can get its required leaf.
inline CMetaClass& TNode::GetMetaClassStatic() {
  // A Range or RegExp belongs to the Property before it. The last two numbers of a Relation are
  // its least and greatest count: ChildLeaf's 1 and 2 give a new node one leaf and refuse a third.
  // Tags takes up to three values, each from 0 to 1000.
  static CMetaClass& c =
      HostClassBuilder(CLASS_ID, "TNode", &TBase::GetMetaClassStatic(), &NodeFactory, &HostDeleter)
          .Tag("displayName", "Test Node")
          .Enumeration("EnumLevel", {{"LEVEL1", 1}, {"LEVEL2", 2}})
          .Property({P_U8, "Small", "u8", "1"})
          .Range<uint8_t>(1, 63)
          .Property({P_U16, "Medium", "u16", "1492"})
          .Range<uint16_t>(100, 1492)
          .Property({P_U32, "Wide", "u32", "1"})
          .Range<uint32_t>(0, 16777214)
          .Property({P_U64, "Huge", "u64", "0"})
          .Property({P_BOOL, "Flag", "bool", "false"})
          .Property({P_STR, "Area", "string", "000001"})
          .RegExp("^[a-fA-F0-9]{6,28}$|^$", "Area must contain 6 - 28 HEX values")
          .Property({P_IP, "Addr", "ip", "192.0.2.1"})
          .Property({P_MAC, "SystemId", "mac", "00:00:00:00:00:01"})
          .Property({P_IPV6, "Addr6", "ipv6", "2001:db8::1"})
          .Property({P_LEVEL, "Level", "u8", "LEVEL2", "EnumLevel"})
          .Property({P_NULLABLE_IP, "TeRouterId", "ip", "null", nullptr, 1, 1, true})
          .Property({P_LIST, "Tags", "u32", "0", nullptr, 0, 3})
          .Range<uint32_t>(0, 1000)
          .Property({P_STATE, "State", "u16", "0", nullptr, 1, 1, false, true, "state"})
          .Property({P_HEX, "Seq", "u32", "0x1", nullptr, 1, 1, false, false, "config", "hex"})
          .Relation(0x7E002100, "ChildLeaf", PARENT_CHILD, CLASS_ID, 0x7E003000, 1, 2)
          .Relation(0x7E002101, "ChildNode", PARENT_CHILD, CLASS_ID, CLASS_ID, 0, -1)
          .Relation(0x7E002102, "ProjectNode", PARENT_CHILD, CProject::CLASS_ID, CLASS_ID, 0, -1)
          .Relation(0x7E0000AB, "LinkedNode", 0x7E0000AB, CLASS_ID, CLASS_ID, 0, -1)
          .Relation(0x7E0000AC, "WatchedNode", 0x7E0000AC, CLASS_ID, CLASS_ID, 0, -1)
          .Build();
  return c;
}

// UsesNode runs from leaf to node, so a node has to ask for it in the reverse direction.
inline CMetaClass& TLeaf::GetMetaClassStatic() {
  static CMetaClass& c =
      HostClassBuilder(CLASS_ID, "TLeaf", &CScriptable::GetMetaClassStatic(), &LeafFactory, &HostDeleter)
          .Property({0x7E003001, "Weight", "u8", "7"})
          .Relation(0x7E0000AA, "UsesNode", 0x7E0000AA, CLASS_ID, TNode::CLASS_ID, 0, -1)
          .Build();
  return c;
}

inline CMetaClass& TAbstract::GetMetaClassStatic() {
  static CMetaClass& c =
      HostClassBuilder(CLASS_ID, "TAbstract", &CScriptable::GetMetaClassStatic(), &AbstractFactory,
                       &HostDeleter)
          .Tag("canCreate", "false")
          .Relation(0x7E004100, "ProjectAbstract", PARENT_CHILD, CProject::CLASS_ID, CLASS_ID, 0, -1)
          .Build();
  return c;
}

// A command class and its subclass, to find handlers through inheritance.
class TCommand : public CCommand {
 public:
  static constexpr uint32_t CLASS_ID = 0x7E005000;
  static CMetaClass& GetMetaClassStatic() {
    static CMetaClass& c =
        HostClassBuilder(CLASS_ID, "TCommand", &CCommand::GetMetaClassStatic(), &HostFactory<TCommand>,
                         &HostDeleter)
            .Relation(0x7E005100, "ProjectCommand", PARENT_CHILD, CProject::CLASS_ID, CLASS_ID, 0, -1)
            .Build();
    return c;
  }
  CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }
};
class TSubCommand : public TCommand {
 public:
  static constexpr uint32_t CLASS_ID = 0x7E006000;
  static CMetaClass& GetMetaClassStatic() {
    static CMetaClass& c = HostClassBuilder(CLASS_ID, "TSubCommand", &TCommand::GetMetaClassStatic(),
                                            &HostFactory<TSubCommand>, &HostDeleter)
                               .Build();
    return c;
  }
  CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }
};

// TSubCommand brings in TCommand, and TNode brings in TBase. Calling this again is harmless, since
// the statics are already built.
inline void RegisterAll() {
  TSubCommand::GetMetaClassStatic();
  TLeaf::GetMetaClassStatic();
  TNode::GetMetaClassStatic();
  TAbstract::GetMetaClassStatic();
}

}  // namespace fwtest
