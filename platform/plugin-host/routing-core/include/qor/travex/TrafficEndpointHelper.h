#pragma once
// Makes a route block a traffic endpoint: bound to its block, it follows
// the block's relation changes and keeps the block's network blocks, which
// the traffic wizard offers as endpoints.
#include "qor/framework/Scriptable.h"

namespace qor::travex {

class CTrafficEndpointHelper {
 public:
  CTrafficEndpointHelper() = default;
  CTrafficEndpointHelper(const CTrafficEndpointHelper&) = default;
  CTrafficEndpointHelper& operator=(const CTrafficEndpointHelper&) = default;

  void SetEndpoint(qor::framework::CScriptable* endpoint) { endpoint_ = endpoint; }
  qor::framework::CScriptable* GetEndpoint() const { return endpoint_; }

  // A relation of the bound block changed (as seen from the block).
  void OnRelationModified(qor::framework::RelationType type, qor::framework::CScriptable& other, bool added);
  // The network blocks of the bound block, in the order they were added.
  const qor::framework::ScriptableVec& GetEndpointBlocks() const { return blocks_; }

 private:
  qor::framework::CScriptable* endpoint_ = nullptr;
  qor::framework::ScriptableVec blocks_;
};

}  // namespace qor::travex
