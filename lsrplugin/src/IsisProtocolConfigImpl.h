#pragma once
// The IS-IS configuration engine: the routing core's generic engine with the
// IS-IS hooks (how routers, LSPs, neighbours and route blocks are sorted
// into operation buckets and written into ngc_1.ConfigureIsisObjects, and
// what port and port-group validation look for).
#include <map>
#include <set>
#include <string>
#include <vector>

#include "IsisRouterConfig.h"
#include "ProtocolConfigImpl.h"

class IsisProtocolConfigImpl : public qor::travex::ProtocolConfigImpl<qor::isis::CIsisRouterConfig, 8, 0> {
 public:
  using Base = qor::travex::ProtocolConfigImpl<qor::isis::CIsisRouterConfig, 8, 0>;
  using CIsisRouterConfig = qor::isis::CIsisRouterConfig;
  using OperationBuckets = qor::travex::OperationBuckets;
  using OperationBucket = qor::travex::OperationBucket;
  using OperationType = qor::travex::OperationType;

  IsisProtocolConfigImpl(const std::string& category, const std::string& name);
  ~IsisProtocolConfigImpl() override;

  // ---- hooks
  bool IsProtocolUp(CIsisRouterConfig* config) override;
  std::vector<ClassId> GetConfigClassOrder() override;
  bool WritePrtclCfg(OperationBuckets& buckets, ScriptableVec& processed, CIsisRouterConfig* router,
                     uint8_t ifChange) override;
  int32_t AddModifyCfgObject(OperationType op, OperationBucket& bucket, CPort* port) override;
  // ---- validation (IsisValidation.cpp)
  void DoValidatePort(ValidationContext& context, CPort* port, const ConfigList& configs,
                      const ConfigList& removed) override;
  void DoValidatePortGroup(ValidationContext& context, CScriptable* portGroup, const ConfigList& configs,
                           const ConfigList& removed) override;
  // The routers of `routers` that may take a graceful restart: UP with
  // graceful restart on (IsisCommandHandlers.cpp).
  void GetGracefulRestartRouters(CPort* port, const ScriptableVec& routers, ScriptableVec& out) override;
  bool IsProtocolConfigChildrenDirty(CPort* port, const ConfigList& configs,
                                     const ConfigList& removed) override;
  void ValidateActivePortPhy(ValidationContext& context) override;
  bool IsPortGroupValidationRequired(ValidationContext& context, const ConfigList& configs,
                                     const ConfigList& removed) override;

  // ---- writer
  bool WriteLspCfg(OperationBuckets& buckets, ScriptableVec& processed, CScriptable* lsp,
                   CIsisRouterConfig* router);
  bool WriteIpv4RoutesCfg(OperationBuckets& buckets, ScriptableVec& processed, CScriptable* block,
                          CScriptable* lsp, CIsisRouterConfig* router);
  bool WriteIpv6RoutesCfg(OperationBuckets& buckets, ScriptableVec& processed, CScriptable* block,
                          CScriptable* lsp, CIsisRouterConfig* router);
  bool WriteIsisLspNeighborCfg(OperationBuckets& buckets, ScriptableVec& processed, CScriptable* neighbor,
                               CScriptable* lsp, CIsisRouterConfig* router);

  // ---- filling and the configuration reply
  static std::vector<uint8_t> ParseArea(const std::string& area);
  void ParseResponseConfigIsis(uint16_t value, const Message& reply, void* userContext);

  // ---- IS-IS commands (IsisCommandHandlers.cpp): the handlers the host
  // calls, the dispatcher, the router path (control events) and the three
  // child paths (IS-IS events).
  void StopHellos(qor::framework::CCommand* command);
  void ResumeHellos(qor::framework::CCommand* command);
  void IsisSetOverloadBit(qor::framework::CCommand* command);
  void IsisClearOverloadBit(qor::framework::CCommand* command);
  void IsisZeroAgeLsp(qor::framework::CCommand* command);
  void IsisRemoveLspNeighbor(qor::framework::CCommand* command);
  void IsisReadvertiseLsps(qor::framework::CCommand* command);
  void IsisWithdrawIpRoutes(qor::framework::CCommand* command);
  void IsisRestartIsisRouter(qor::framework::CCommand* command);
  void RunCommand(qor::framework::CCommand* command);
  void PerformControlCommand(qor::framework::CCommand* command);
  void PerformLspCommand(qor::framework::CCommand* command);
  void PerformLspNeighborCommand(qor::framework::CCommand* command);
  void PerformLspIpRouteCommand(qor::framework::CCommand* command);
  bool SendRouterChildrenCommand(CPort* port, const ScriptableVec& objects,
                                 qor::framework::CCommand* command);

  // ---- members
  std::map<std::string, bool> LspKeys;
  qor::core::ReplyDelegate ConfigIsisReplyDelegate;
  bool NoRoutesFlag = true;
  bool NoNeighborsFlag = true;
  // Per port handle: the router configurations whose child-attribute dirty
  // flag a send cleared and whose reply has not come yet; a refusal sets the
  // flag again so the next apply resends their children.
  std::map<uint32_t, std::set<uint32_t>> DirtyClearedRouters;
};

// The one IS-IS engine ("Routing", "ISIS"), built at load.
IsisProtocolConfigImpl& GetIsisProtocolConfigImpl();
