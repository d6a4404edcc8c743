/*
 * Applies one port's collected changes by handling each non-empty bucket in turn and stopping at
 * the first refusal. Deletions are flattened into entries that carry object handles and travel in
 * one synchronous request, while additions and modifications go through AddModifyCfgObject. Both
 * paths treat any status other than 0 as a refusal and end in FailCommand, which throws, so
 * nothing after a refused step runs. Objects are therefore marked as processed only once every
 * bucket has gone through.
 */
#pragma once
// Sending of the configuration engine: the operation buckets in order
// (deletions, modifications, additions), the ngc_1.DeleteObject request, and
// the failure lines and errors of a refused configuration.
// Included at the end of ProtocolConfigImpl.h; not to be included on its own.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace qor::travex {

// Returns true only if an add or modify bucket was sent; a run that holds nothing but deletions
// returns false. A refusal leaves by exception, so the caller then gets no result.
template <typename T, uint32_t F, int D>
bool ProtocolConfigImpl<T, F, D>::SendOperationBuckets(ApplyContext& context, CPort* port,
                                                       OperationBuckets& buckets, ScriptableVec& processed) {
  qor::framework::CTaskManager::CtmYield(0, nullptr, false);
  CProtocolConfigHandler& handler = CProtocolConfigHandler::Instance();
  bool sent = false;
  for (OperationType op : {DELETE, MODIFY, ADD}) {
    OperationBucket& bucket = buckets[op];
    if (!BucketHasObjects(bucket)) continue;
    if (op == DELETE) {
      DeleteProtocolObjects(port, bucket, handler);
      continue;
    }
    const int32_t status = AddModifyCfgObject(op, bucket, port);
    // Runs before the status is looked at, so the interface-change values are cleared even when
    // the port refuses the bucket.
    ResetInterfaceChange(bucket);
    if (status != 0)
      FailCommand(messages::kConfigRefused,
                  "Failed to configure " + ProtocolName + " on port " + NameOf(port), NameOf(port), __LINE__);
    sent = true;
  }
  MarkObjectsProcessed(context, processed, false);
  return sent;
}

template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::DeleteProtocolObjects(CPort* port, OperationBucket& bucket,
                                                        CProtocolConfigHandler& handler) {
  const ClassId cfgClass(T::CLASS_ID);
  std::vector<ngc_1_bll::DeleteObjectEntry> entries;
  // Entries follow the configured class order, not the order of the bucket's own keys; classes
  // without a bucket entry are skipped.
  for (ClassId c : GetConfigClassOrder()) {
    auto setIt = bucket.find(static_cast<int32_t>(c.GetAsInt()));
    if (setIt == bucket.end()) continue;
    for (CScriptable* o : setIt->second) {
      ngc_1_bll::DeleteObjectEntry entry;
      if (o->IsTypeOf(cfgClass)) {
        entry.objectType = static_cast<uint32_t>(GetConfigObjectType(static_cast<T*>(o)));
      } else {
        entry.objectType = c.GetAsInt();
        CScriptable* p = o;
        // Climbs from the object to its protocol config, collecting the handle of each ancestor,
        // the config's included. For config C, child A and object O the list becomes A, C and is
        // reversed below to C, A. A config named "Stp" is taken off the list again, and without a
        // config above it the climb ends at the root.
        while (true) {
          if (p->IsTypeOf(cfgClass)) {
            if (p->GetName() == "Stp" && !entry.parentIdList.empty()) entry.parentIdList.pop_back();
            break;
          }
          p = p->GetParent();
          if (!p) break;
          entry.parentIdList.push_back(p->GetObjectHandle());
        }
        std::reverse(entry.parentIdList.begin(), entry.parentIdList.end());
      }
      entry.blockIdList.push_back(o->GetObjectHandle());
      entries.push_back(std::move(entry));
    }
  }
  if (entries.empty()) return;
  Message request;
  if (SendDeleteObjects(port, request, entries) != 0)
    FailCommand(messages::kDeleteRefused, "Failed to delete " + ProtocolName + " on port " + NameOf(port),
                NameOf(port), __LINE__);
  // Reached only after an accepted delete, because FailCommand throws.
  handler.ReconfigStack(port, D);
}

template <typename T, uint32_t F, int D>
int32_t ProtocolConfigImpl<T, F, D>::SendDeleteObjects(
    CPort* port, Message& request, const std::vector<ngc_1_bll::DeleteObjectEntry>& entries) {
  // Starts as a failure, so a status that parsing leaves untouched is not taken for success.
  int status = 1;
  ngc_1_bll::create_req_DeleteObject(request, entries, true);
  Message reply;
  qor::core::CRpcManager::SendSyncMessage(port->GetMessenger(), request, reply, 0);
  ngc_1_bll::parse_resp_status(reply, status);
  return status;
}

template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::ResetInterfaceChange(OperationBucket& bucket) {
  auto setIt = bucket.find(static_cast<int32_t>(T::CLASS_ID));
  if (setIt == bucket.end()) return;
  for (CScriptable* o : setIt->second) {
    auto* routerCfg = dynamic_cast<CRouterConfig*>(o);
    PCI_ASSERT(routerCfg, "Invalid router config while setting interface change.", "routerCfg");
    const uint16_t old = routerCfg->GetIfChange();
    if (old != 0) {
      PCI_DEBUG("Reset IfChange, old: " << old << "; new: " << 0);
      routerCfg->SetIfChange(0);
    }
  }
}

template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::MarkObjectsProcessed(ApplyContext& context, const ScriptableVec& objects,
                                                       bool flag) {
  for (CScriptable* o : objects) context.AddProcessedObject(o, flag);
}

// Never returns normally. The user log entry is optional, depending on a logger with the fatal
// level enabled, but the exception is thrown either way. The caller passes its own line number so
// that the log points to the place of the failure.
template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::FailCommand(uint64_t templateId, const std::string& text,
                                              const std::string& portName, int line) {
  qor::framework::BLLLogger* user = UserLog();
  if (user && user->IsEnabledFor(qor::framework::LOG_FATAL)) {
    qor::framework::ResourceFormatter formatter(templateId);
    formatter << ProtocolName << portName;
    user->Fatal(formatter.ToString(), kProtocolConfigImplSource, line);
  }
  throw qor::framework::CCommandErrorException(text);
}

template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::ReportConfigFailure(const std::string& portName) {
  FailCommand(messages::kConfigRefused, "Failed to configure " + ProtocolName + " on port " + portName,
              portName, __LINE__);
}

}  // namespace qor::travex
