/*
 * Gives each IS-IS command a framework identity and one typed list of target handles. The template
 * holds the list access and the shared behaviour, four classes bind it to a list property and give
 * it a readable getter, and a macro stamps out the concrete commands on top of them. A concrete
 * command adds only its class id and meta class, so a handler reads its targets through the getter
 * inherited from the base. Objects are built through meta::Access, since the constructors are
 * protected.
 */
#pragma once
// The IS-IS commands: four abstract bases, one per kind of target list
// (routers, LSPs, LSP neighbours, route blocks), and the nine commands.
// What a command does when it runs is its handler's.
#include "IsisIds.h"
#include "MetaClassBuilder.h"
#include "qor/framework/Command.h"

namespace qor::isis {

// A command base with one target list of object handles. A new command
// targets the active project until its list is replaced.
template <uint32_t ClassId, uint32_t ListId>
class CIsisCommandBase : public qor::framework::CCommand {
 public:
  // Each derived command declares its own CLASS_ID, which hides this one. The value therefore
  // depends on the class it is named through: CIsisStopHellosCommand::CLASS_ID is not
  // CIsisCommand::CLASS_ID.
  static constexpr uint32_t CLASS_ID = ClassId;
  // Unlike CLASS_ID, this is not redeclared further down, so a concrete command still reads the
  // list property of its base.
  static constexpr qor::framework::PropId PROP_LIST = ListId;
  bool OnInit() override;
  // No class below overrides this, so the answer holds for the concrete commands too.
  bool IsSingleton() const override { return false; }

 protected:
  CIsisCommandBase() = default;
  // Returns a reference to the command's own property, not a copy, so the result must not be kept
  // longer than the command. The named getters in the four bases forward here.
  const qor::framework::VectorProperty<uint32_t>& GetList() const {
    return GetConstCollection<uint32_t>(PROP_LIST);
  }
};

// Base for commands aimed at routers. Its class id and list id go in as template arguments, so
// GetList() already reads the router list.
class CIsisCommand
    : public CIsisCommandBase<ids::isis_command::CLASS_ID, ids::isis_command::PROP_ROUTER_LIST> {
 public:
  // Equal to PROP_LIST, because the same constant is the template argument. Changing one without
  // the other would make GetRouterList() read a different property than callers set.
  static constexpr qor::framework::PropId PROP_ROUTER_LIST = ids::isis_command::PROP_ROUTER_LIST;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  // The virtual form reports the meta class of the object's real type through a base pointer, so a
  // derived command has to override it or it would present itself as its base.
  qor::framework::CMetaClass& GetMetaClass() const override;
  const qor::framework::VectorProperty<uint32_t>& GetRouterList() const { return GetList(); }

 protected:
  CIsisCommand() = default;
  // Opens the protected constructor and the private InitStaticMetaClass() to the meta class
  // builder, while other code cannot construct a command directly.
  friend struct meta::Access;

 private:
  static meta::ClassDesc InitStaticMetaClass();
};

class CIsisLspCommand
    : public CIsisCommandBase<ids::isis_lsp_command::CLASS_ID, ids::isis_lsp_command::PROP_ISIS_LSP_LIST> {
 public:
  static constexpr qor::framework::PropId PROP_ISIS_LSP_LIST = ids::isis_lsp_command::PROP_ISIS_LSP_LIST;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;
  const qor::framework::VectorProperty<uint32_t>& GetIsisLspList() const { return GetList(); }

 protected:
  CIsisLspCommand() = default;
  friend struct meta::Access;

 private:
  static meta::ClassDesc InitStaticMetaClass();
};

class CIsisLspNeighborCommand
    : public CIsisCommandBase<ids::isis_lsp_neighbor_command::CLASS_ID,
                              ids::isis_lsp_neighbor_command::PROP_ISIS_LSP_NEIGHBOR_LIST> {
 public:
  static constexpr qor::framework::PropId PROP_ISIS_LSP_NEIGHBOR_LIST =
      ids::isis_lsp_neighbor_command::PROP_ISIS_LSP_NEIGHBOR_LIST;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;
  const qor::framework::VectorProperty<uint32_t>& GetIsisLspNeighborList() const { return GetList(); }

 protected:
  CIsisLspNeighborCommand() = default;
  friend struct meta::Access;

 private:
  static meta::ClassDesc InitStaticMetaClass();
};

class CIsisIpRouteCommand : public CIsisCommandBase<ids::isis_ip_route_command::CLASS_ID,
                                                    ids::isis_ip_route_command::PROP_ISIS_IP_ROUTE_LIST> {
 public:
  static constexpr qor::framework::PropId PROP_ISIS_IP_ROUTE_LIST =
      ids::isis_ip_route_command::PROP_ISIS_IP_ROUTE_LIST;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;
  const qor::framework::VectorProperty<uint32_t>& GetIsisIpRouteList() const { return GetList(); }

 protected:
  CIsisIpRouteCommand() = default;
  friend struct meta::Access;

 private:
  static meta::ClassDesc InitStaticMetaClass();
};

// The macro body ends with the class's own semicolon, so the uses below carry none. Each use still
// needs definitions of the three declared functions for its class.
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

// The base decides which list a command reads. Readvertising LSPs takes routers, like the hello,
// overload and restart commands, while zero-ageing takes single LSPs.
ISIS_DECLARE_COMMAND(CIsisStopHellosCommand, CIsisCommand, ids::isis_stop_hellos_command::CLASS_ID)
ISIS_DECLARE_COMMAND(CIsisResumeHellosCommand, CIsisCommand, ids::isis_resume_hellos_command::CLASS_ID)
ISIS_DECLARE_COMMAND(CIsisSetOverloadBitCommand, CIsisCommand, ids::isis_set_overload_bit_command::CLASS_ID)
ISIS_DECLARE_COMMAND(CIsisClearOverloadBitCommand, CIsisCommand,
                     ids::isis_clear_overload_bit_command::CLASS_ID)
ISIS_DECLARE_COMMAND(CIsisZeroAgeLspCommand, CIsisLspCommand, ids::isis_zero_age_lsp_command::CLASS_ID)
ISIS_DECLARE_COMMAND(CIsisRemoveLspNeighborCommand, CIsisLspNeighborCommand,
                     ids::isis_remove_lsp_neighbor_command::CLASS_ID)
ISIS_DECLARE_COMMAND(CIsisReadvertiseLspsCommand, CIsisCommand, ids::isis_readvertise_lsps_command::CLASS_ID)
ISIS_DECLARE_COMMAND(CIsisWithdrawIpRoutesCommand, CIsisIpRouteCommand,
                     ids::isis_withdraw_ip_routes_command::CLASS_ID)
ISIS_DECLARE_COMMAND(CIsisRestartIsisRouterCommand, CIsisCommand,
                     ids::isis_restart_isis_router_command::CLASS_ID)

#undef ISIS_DECLARE_COMMAND

}  // namespace qor::isis
