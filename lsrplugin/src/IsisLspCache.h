#pragma once
// The generator's index of the LSPs under the IS-IS router configurations
// it works on, by (emulated router, system id), so that a run reuses LSPs
// and neighbours and hands out pseudonode ids that are free.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "qor/common/MacAddress.h"

namespace qor::core {
class CRouter;
}

namespace qor::isis {

class CIsisLspConfig;
class CIsisLspNeighborConfig;

class CIsisLspCache {
 public:
  struct Entry {
    const qor::core::CRouter* owner = nullptr;
    qor::common::CMacAddress systemId;
    std::vector<CIsisLspConfig*> lsps;  // in the order added; the object tree owns them
    // The next free pseudonode id of each level; 0 once 255 is taken (ids
    // are 8-bit and 0 is the router's own LSP).
    uint8_t nextPseudonodeIdL1 = 1;
    uint8_t nextPseudonodeIdL2 = 1;
  };

  CIsisLspCache() = default;
  virtual ~CIsisLspCache();
  CIsisLspCache(const CIsisLspCache&) = delete;
  CIsisLspCache& operator=(const CIsisLspCache&) = delete;

  const Entry* FindEntry(const qor::core::CRouter* owner, const qor::common::CMacAddress& systemId) const;
  // The first LSP of the entry at the level with the pseudonode id (0: the router's own).
  CIsisLspConfig* FindLsp(const qor::core::CRouter* owner, const qor::common::CMacAddress& systemId,
                          uint8_t pseudonodeId, uint8_t level) const;
  // The first neighbour of that LSP naming the neighbour system and pseudonode.
  CIsisLspNeighborConfig* FindNeighbor(const qor::core::CRouter* owner,
                                       const qor::common::CMacAddress& systemId, uint8_t pseudonodeId,
                                       const qor::common::CMacAddress& neighborSystemId,
                                       uint8_t neighborPseudonodeId, uint8_t level) const;
  void AddLsp(CIsisLspConfig& lsp, const qor::core::CRouter* owner);
  // Neighbours are found through their LSP: nothing to keep.
  void AddNeighbor(CIsisLspNeighborConfig&, const qor::core::CRouter*, const qor::common::CMacAddress&) {}
  void Clear();

 private:
  // Entries by the owner's address as a number, then the system id.
  using Key = std::pair<uintptr_t, qor::common::CMacAddress>;
  std::map<Key, Entry> entries_;
};

}  // namespace qor::isis
