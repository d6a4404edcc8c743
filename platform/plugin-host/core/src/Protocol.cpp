/*
 * Keeps the registries in which protocols and result handlers are found by name. Both modules are
 * created on first use and never destroyed, and they hold plain pointers that they do not delete,
 * so whatever registers must outlive its use here.
 */
#include "qor/core/Protocol.h"

#include <algorithm>

#include "qor/core/ResultHandler.h"

namespace qor::core {

using namespace qor::framework;

void CProtocol::GetManagedProtocolConfig(ScriptableVec& out) const {
  for (ClassId cls : GetManagedProtocolConfigType())
    CScriptableLocator::Instance().GetObjects(out, cls, CProject::GetCurrentActiveInstance());
}

CProtocolModule& CProtocolModule::Instance() {
  static CProtocolModule* instance = new CProtocolModule();  // outlives the plug-ins
  return *instance;
}

// False means null or already registered. Only the pointer is compared: two protocols with the
// same name are both accepted, and FindProtocol then answers the one registered first.
bool CProtocolModule::RegisterProtocol(CProtocol* protocol) {
  if (!protocol || std::find(protocols_.begin(), protocols_.end(), protocol) != protocols_.end())
    return false;
  protocols_.push_back(protocol);
  return true;
}

CProtocol* CProtocolModule::FindProtocol(const std::string& name) const {
  for (CProtocol* p : protocols_)
    if (p->GetProtocolName() == name) return p;
  return nullptr;
}

CResultModule& CResultModule::Instance() {
  static CResultModule* instance = new CResultModule();  // outlives the plug-ins
  return *instance;
}

bool CResultModule::RegisterResultHandler(CResultHandler* handler, bool) {
  if (!handler || std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end()) return false;
  handlers_.push_back(handler);
  return true;
}

CResultHandler* CResultModule::FindResultHandler(const std::string& name) const {
  for (CResultHandler* h : handlers_)
    if (h->GetName() == name) return h;
  return nullptr;
}

void CResultModule::CollectAndSaveAll() {
  const std::vector<CResultHandler*> handlers = handlers_;  // a handler may register another
  for (CResultHandler* h : handlers) h->CollectAndSave();
}

}  // namespace qor::core
