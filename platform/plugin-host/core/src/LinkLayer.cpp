// Meta classes of PHYs and of the tunnel and serial interfaces.
#include "qor/core/LinkLayer.h"

#include "qor/core/Port.h"

namespace qor::core {

using namespace qor::framework;

namespace {
// Upper bound for a relation without a limit: a port may have many PHYs, while a link-layer PHY
// has at most one PhyLinkLayer.
constexpr int kUnbounded = -1;
// Its initializer runs while the library's static objects are set up, so these classes are known
// before anything uses them. The order of the calls is not critical, since a derived class asks
// for its base's meta class itself. A class added to this file needs its own call here to be known
// that early.
[[maybe_unused]] const bool gRegistered = [] {
  CPhy::GetMetaClassStatic();
  CLinkLayerPhy::GetMetaClassStatic();
  CPhyLinkLayer::GetMetaClassStatic();
  CGreIf::GetMetaClassStatic();
  CPppIf::GetMetaClassStatic();
  CHdlcIf::GetMetaClassStatic();
  return true;
}();
}  // namespace

// The static reference is set on the first call, and later calls return the same meta class, so
// the relation and the property are declared once.
CMetaClass& CPhy::GetMetaClassStatic() {
  static CMetaClass& c =
      HostClassBuilder(CLASS_ID, "Phy", &CScriptable::GetMetaClassStatic(), &HostFactory<CPhy>, &HostDeleter)
          .Relation(0x0103A001, "ParentPort", PARENT_CHILD, CPort::CLASS_ID, CLASS_ID, 0, kUnbounded)
          .Property({PROP_PHY_KIND, "PhyKind", "u8", "1"})
          .Build();
  return c;
}
// Goes to CScriptable for the object's meta class, as the other classes here do, and does not name
// its own static one.
CMetaClass& CPhy::GetMetaClass() const { return CScriptable::GetMetaClass(); }

CMetaClass& CLinkLayerPhy::GetMetaClassStatic() {
  static CMetaClass& c = HostClassBuilder(CLASS_ID, "LinkLayerPhy", &CPhy::GetMetaClassStatic(),
                                          &HostFactory<CLinkLayerPhy>, &HostDeleter)
                             .Build();
  return c;
}
CMetaClass& CLinkLayerPhy::GetMetaClass() const { return CScriptable::GetMetaClass(); }

CMetaClass& CPhyLinkLayer::GetMetaClassStatic() {
  static CMetaClass& c =
      HostClassBuilder(CLASS_ID, "PhyLinkLayer", &CScriptable::GetMetaClassStatic(),
                       &HostFactory<CPhyLinkLayer>, &HostDeleter)
          .Property({PROP_LINK_LAYER, "LinkLayer", "u8", "1"})
          .Relation(0x0103C001, "ParentPhy", PARENT_CHILD, CLinkLayerPhy::CLASS_ID, CLASS_ID, 0, 1)
          .Build();
  return c;
}
CMetaClass& CPhyLinkLayer::GetMetaClass() const { return CScriptable::GetMetaClass(); }

// Adds nothing to the emulated interface but its own class id, name and factory; the PPP and HDLC
// classes below follow the same pattern.
CMetaClass& CGreIf::GetMetaClassStatic() {
  static CMetaClass& c = HostClassBuilder(CLASS_ID, "GreIf", &CEmulatedIf::GetMetaClassStatic(),
                                          &HostFactory<CGreIf>, &HostDeleter)
                             .Build();
  return c;
}
CMetaClass& CGreIf::GetMetaClass() const { return CScriptable::GetMetaClass(); }

CMetaClass& CPppIf::GetMetaClassStatic() {
  static CMetaClass& c = HostClassBuilder(CLASS_ID, "PppIf", &CEmulatedIf::GetMetaClassStatic(),
                                          &HostFactory<CPppIf>, &HostDeleter)
                             .Build();
  return c;
}
CMetaClass& CPppIf::GetMetaClass() const { return CScriptable::GetMetaClass(); }

CMetaClass& CHdlcIf::GetMetaClassStatic() {
  static CMetaClass& c = HostClassBuilder(CLASS_ID, "HdlcIf", &CEmulatedIf::GetMetaClassStatic(),
                                          &HostFactory<CHdlcIf>, &HostDeleter)
                             .Build();
  return c;
}
CMetaClass& CHdlcIf::GetMetaClass() const { return CScriptable::GetMetaClass(); }

// The active PHY is the one GetObject answers among the port's children; no separate mark of
// activity is consulted.
CScriptable* CPort::GetCurrentActivePhy() const {
  return GetObject(ClassId(CPhy::CLASS_ID), RelationType::ParentChild());
}

}  // namespace qor::core
