#pragma once
// Link layers of a port and of an emulated device's stacks: the port's PHY
// (its active one is its first PHY child) and the tunnel and serial
// interfaces that can sit in a stack.
#include "qor/core/NetworkInterface.h"
#include "qor/framework/ClassBuilder.h"

namespace qor::core {

// Base of a port's PHYs; other PHY classes derive from it. Every PHY
// answers the kind of card it is on.
class CPhy : public qor::framework::CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x0103A000;
  static constexpr qor::framework::PropId PROP_PHY_KIND = 0x0103A002;
  // Kinds of card; the host knows more, these are the ones told apart here.
  static constexpr uint8_t KIND_ETHERNET = 1;
  static constexpr uint8_t KIND_SONET = 8;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

  uint8_t GetPhyKind() const { return GetU8(PROP_PHY_KIND); }
  void SetPhyKind(uint8_t kind) { Set(PROP_PHY_KIND, kind); }

 protected:
  CPhy() = default;
  friend qor::framework::CScriptable* qor::framework::HostFactory<CPhy>();
};

// A PHY whose link layer is chosen by its CPhyLinkLayer child.
class CLinkLayerPhy : public CPhy {
 public:
  static constexpr uint32_t CLASS_ID = 0x0103B000;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

 protected:
  CLinkLayerPhy() = default;
  friend qor::framework::CScriptable* qor::framework::HostFactory<CLinkLayerPhy>();
};

class CPhyLinkLayer : public qor::framework::CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x0103C000;
  // 1 selects PPP framing; any other value HDLC.
  static constexpr qor::framework::PropId PROP_LINK_LAYER = 0x0103C005;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

  uint8_t GetLinkLayer() const { return GetU8(PROP_LINK_LAYER); }
  void SetLinkLayer(uint8_t v) { Set(PROP_LINK_LAYER, v); }

 protected:
  CPhyLinkLayer() = default;
  friend qor::framework::CScriptable* qor::framework::HostFactory<CPhyLinkLayer>();
};

// Stack members without a port record of their own here.
class CGreIf : public CEmulatedIf {
 public:
  static constexpr uint32_t CLASS_ID = 0x01015000;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

 protected:
  CGreIf() = default;
  friend qor::framework::CScriptable* qor::framework::HostFactory<CGreIf>();
};

class CPppIf : public CEmulatedIf {
 public:
  static constexpr uint32_t CLASS_ID = 0x01013000;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

 protected:
  CPppIf() = default;
  friend qor::framework::CScriptable* qor::framework::HostFactory<CPppIf>();
};

class CHdlcIf : public CEmulatedIf {
 public:
  static constexpr uint32_t CLASS_ID = 0x01012000;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

 protected:
  CHdlcIf() = default;
  friend qor::framework::CScriptable* qor::framework::HostFactory<CHdlcIf>();
};

}  // namespace qor::core
