/*
 * Finds LSPs by owner and system id in an ordered map, then by level and pseudonode id with a
 * linear scan of the entry's list. AddLsp fills the entries and moves each level's next pseudonode
 * id past those it has seen. Neighbours are read from the LSP's children at each lookup, so they
 * need no upkeep, but an LSP is found only after it has been added.
 */
#include "IsisLspCache.h"

#include "IsisLspConfig.h"
#include "IsisLspNeighborConfig.h"

namespace qor::isis {

using qor::common::CMacAddress;

namespace {
// The number serves for ordering and equality in the key; it is not turned back into a pointer.
uintptr_t Address(const qor::core::CRouter* owner) { return reinterpret_cast<uintptr_t>(owner); }
}  // namespace

CIsisLspCache::~CIsisLspCache() = default;

const CIsisLspCache::Entry* CIsisLspCache::FindEntry(const qor::core::CRouter* owner,
                                                     const CMacAddress& systemId) const {
  auto it = entries_.find(Key(Address(owner), systemId));
  return it == entries_.end() ? nullptr : &it->second;
}

CIsisLspConfig* CIsisLspCache::FindLsp(const qor::core::CRouter* owner, const CMacAddress& systemId,
                                       uint8_t pseudonodeId, uint8_t level) const {
  const Entry* e = FindEntry(owner, systemId);
  if (!e) return nullptr;
  for (CIsisLspConfig* lsp : e->lsps)
    if (lsp->GetLevel() == level && lsp->GetNeighborPseudonodeId() == pseudonodeId) return lsp;
  return nullptr;
}

CIsisLspNeighborConfig* CIsisLspCache::FindNeighbor(const qor::core::CRouter* owner,
                                                    const CMacAddress& systemId, uint8_t pseudonodeId,
                                                    const CMacAddress& neighborSystemId,
                                                    uint8_t neighborPseudonodeId, uint8_t level) const {
  CIsisLspConfig* lsp = FindLsp(owner, systemId, pseudonodeId, level);
  if (!lsp) return nullptr;
  for (qor::framework::CScriptable* child : lsp->GetObjects(CIsisLspNeighborConfig::CLASS_ID)) {
    auto* n = dynamic_cast<CIsisLspNeighborConfig*>(child);
    if (n && n->GetNeighborSystemId() == neighborSystemId &&
        n->GetNeighborPseudonodeId() == neighborPseudonodeId)
      return n;
  }
  return nullptr;
}

void CIsisLspCache::AddLsp(CIsisLspConfig& lsp, const qor::core::CRouter* owner) {
  const CMacAddress systemId = lsp.GetSystemId();
  // operator[] creates the entry on first use; the empty list then tells that owner and system id
  // still have to be filled in.
  Entry& e = entries_[Key(Address(owner), systemId)];
  if (e.lsps.empty()) {
    e.owner = owner;
    e.systemId = systemId;
  }
  e.lsps.push_back(&lsp);
  // Any level other than 1 counts as level 2.
  uint8_t& next = lsp.GetLevel() == 1 ? e.nextPseudonodeIdL1 : e.nextPseudonodeIdL2;
  const uint8_t id = lsp.GetNeighborPseudonodeId();
  // Past 255 the level has no free id left (the increment would wrap to 0).
  if (next != 0 && id >= next) next = static_cast<uint8_t>(id + 1);
}

void CIsisLspCache::Clear() { entries_.clear(); }

}  // namespace qor::isis
