#pragma once
// The routing core's base classes of protocol objects. Each has a meta
// class that plug-in classes name as their parent.
#include "qor/core/CoreObjects.h"
#include "qor/framework/ClassBuilder.h"

namespace qor::travex {

// Base of a routing protocol's router configuration.
class CRouterConfig : public qor::core::CProtocolConfig {
 public:
  static constexpr uint32_t CLASS_ID = 0x06002000;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

 protected:
  CRouterConfig() = default;
};

// Base of objects configured under a router configuration (LSPs, neighbours).
class CChildObjectConfig : public qor::framework::CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x06003000;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

 protected:
  CChildObjectConfig() = default;
};

// Base of route blocks.
class CRouteParams : public qor::framework::CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x06004000;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

 protected:
  CRouteParams() = default;
};

// Traffic-engineering parameters.
class CTeParams : public qor::framework::CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x06006000;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

 protected:
  CTeParams() = default;
  friend qor::framework::CScriptable* qor::framework::HostFactory<CTeParams>();
};

// Base of per-router results.
class CRoutingResult : public qor::core::CResult {
 public:
  static constexpr uint32_t CLASS_ID = 0x06007000;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

 protected:
  CRoutingResult() = default;
};

// Base of per-port and per-project router-state summaries.
class CRoutingStateSummary : public qor::core::CResult {
 public:
  static constexpr uint32_t CLASS_ID = 0x06008000;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

 protected:
  CRoutingStateSummary() = default;
};

}  // namespace qor::travex
