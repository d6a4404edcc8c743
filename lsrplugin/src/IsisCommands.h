#pragma once
// The IS-IS commands: four abstract bases, one per kind of target list
// (routers, LSPs, LSP neighbours, route blocks), and the nine commands.
// What a command does when it runs is its handler's.
#include "MetaClassBuilder.h"
#include "qor/framework/Command.h"

namespace qor::isis {

// A command base with one target list of object handles. A new command
// targets the active project until its list is replaced.
template <uint32_t ClassId, uint32_t ListId>
class CIsisCommandBase : public qor::framework::CCommand {
 public:
  static constexpr uint32_t CLASS_ID = ClassId;
  static constexpr qor::framework::PropId PROP_LIST = ListId;
  bool OnInit() override;
  bool IsSingleton() const override { return false; }

 protected:
  CIsisCommandBase() = default;
  const qor::framework::VectorProperty<uint32_t>& GetList() const {
    return GetConstCollection<uint32_t>(PROP_LIST);
  }
};

class CIsisCommand : public CIsisCommandBase<0x0E00D000, 0x0E00D002> {
 public:
  static constexpr qor::framework::PropId PROP_ROUTER_LIST = 0x0E00D002;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;
  const qor::framework::VectorProperty<uint32_t>& GetRouterList() const { return GetList(); }

 protected:
  CIsisCommand() = default;
  friend struct meta::Access;

 private:
  static meta::ClassDesc InitStaticMetaClass();
};

class CIsisLspCommand : public CIsisCommandBase<0x0E00E000, 0x0E00E002> {
 public:
  static constexpr qor::framework::PropId PROP_ISIS_LSP_LIST = 0x0E00E002;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;
  const qor::framework::VectorProperty<uint32_t>& GetIsisLspList() const { return GetList(); }

 protected:
  CIsisLspCommand() = default;
  friend struct meta::Access;

 private:
  static meta::ClassDesc InitStaticMetaClass();
};

class CIsisLspNeighborCommand : public CIsisCommandBase<0x0E00F000, 0x0E00F002> {
 public:
  static constexpr qor::framework::PropId PROP_ISIS_LSP_NEIGHBOR_LIST = 0x0E00F002;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;
  const qor::framework::VectorProperty<uint32_t>& GetIsisLspNeighborList() const { return GetList(); }

 protected:
  CIsisLspNeighborCommand() = default;
  friend struct meta::Access;

 private:
  static meta::ClassDesc InitStaticMetaClass();
};

class CIsisIpRouteCommand : public CIsisCommandBase<0x0E010000, 0x0E010002> {
 public:
  static constexpr qor::framework::PropId PROP_ISIS_IP_ROUTE_LIST = 0x0E010002;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;
  const qor::framework::VectorProperty<uint32_t>& GetIsisIpRouteList() const { return GetList(); }

 protected:
  CIsisIpRouteCommand() = default;
  friend struct meta::Access;

 private:
  static meta::ClassDesc InitStaticMetaClass();
};

#define ISIS_DECLARE_COMMAND(Name, Base, Id)                   \
  class Name : public Base {                                   \
   public:                                                     \
    static constexpr uint32_t CLASS_ID = Id;                   \
    static qor::framework::CMetaClass& GetMetaClassStatic();   \
    qor::framework::CMetaClass& GetMetaClass() const override; \
                                                               \
   protected:                                                  \
    Name() = default;                                          \
    friend struct meta::Access;                                \
                                                               \
   private:                                                    \
    static meta::ClassDesc InitStaticMetaClass();              \
  };

ISIS_DECLARE_COMMAND(CIsisStopHellosCommand, CIsisCommand, 0x0E011000)
ISIS_DECLARE_COMMAND(CIsisResumeHellosCommand, CIsisCommand, 0x0E012000)
ISIS_DECLARE_COMMAND(CIsisSetOverloadBitCommand, CIsisCommand, 0x0E013000)
ISIS_DECLARE_COMMAND(CIsisClearOverloadBitCommand, CIsisCommand, 0x0E014000)
ISIS_DECLARE_COMMAND(CIsisZeroAgeLspCommand, CIsisLspCommand, 0x0E015000)
ISIS_DECLARE_COMMAND(CIsisRemoveLspNeighborCommand, CIsisLspNeighborCommand, 0x0E016000)
ISIS_DECLARE_COMMAND(CIsisReadvertiseLspsCommand, CIsisCommand, 0x0E017000)
ISIS_DECLARE_COMMAND(CIsisWithdrawIpRoutesCommand, CIsisIpRouteCommand, 0x0E018000)
ISIS_DECLARE_COMMAND(CIsisRestartIsisRouterCommand, CIsisCommand, 0x0E019000)

#undef ISIS_DECLARE_COMMAND

}  // namespace qor::isis
