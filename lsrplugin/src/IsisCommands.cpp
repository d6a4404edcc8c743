/*
 * Describes the IS-IS commands to the framework's meta system in two layers. Four base commands
 * each declare one list of target handles, and nine concrete commands derive from them, adding
 * display texts and attributes but no properties. Two helper functions fill in what each layer has
 * in common, and macros generate the repeated definitions. A description is built when its meta
 * class is first requested; the load functions at the end make that request for each class. The
 * handlers later read the targets from the base's list and choose the action by the concrete class
 * id.
 */
#include "IsisCommands.h"

#include "qor/core/Attributes.h"
#include "qor/framework/MetaInfo.h"

namespace qor::isis {

using namespace qor::framework;

namespace {

// Descriptions store this function, not the attribute itself. The object is created on the first
// call, so it does not depend on the order in which static objects are initialised.
const CMetaAttribute& AttrRequireApplyToIL() {
  static const qor::core::AttributeRequireApplyToIL a(true);
  return a;
}
const CMetaAttribute& AttrSequenceable() {
  static const qor::core::AttributeSequenceable a(true);
  return a;
}
const CMetaAttribute& AttrCategory() {
  static const AttributeCommandCategory a("ISIS");
  return a;
}

// Fills the description of a base command. Only the id, the names, the factory and the list
// property differ between the four; the framework's command class is the parent of each.
meta::ClassDesc BaseDesc(uint32_t id, const char* name, ScriptableFactory factory, PropId listId,
                         const char* listName, const char* listDisplayName) {
  meta::ClassDesc d(id, name, "framework.Command", &CCommand::GetMetaClassStatic, factory);
  // Together with the abstract factory that the callers pass, this keeps a base from being created
  // as a command in its own right.
  d.canCreate = false;
  d.idlMapped = "na";
  d.ilMapped = "na";
  // This list is the only input of a command. It is declared here so that the commands sharing a
  // base also share one property id, through which the handlers read the targets.
  d.props = {meta::Prop(listId, listName, "handle", "0", listDisplayName)
                 .List(0, -1)
                 .Category("input")
                 .Notify("none")};
  d.attributes = {&AttrRequireApplyToIL};
  return d;
}

// Fills the description of a concrete command. It sets no properties, since the target list
// belongs to the base. The parent comes as a function, so the base's meta class need not exist yet
// when this runs.
meta::ClassDesc CommandDesc(uint32_t id, const char* name, const char* base, CMetaClass& (*parent)(),
                            ScriptableFactory factory, const char* displayName,
                            meta::AttributeGetter description) {
  meta::ClassDesc d(id, name, base, parent, factory);
  d.displayName = displayName;
  d.idlMapped = "na";
  d.ilMapped = "na";
  // The description getter is the only attribute that varies by command; the other two are shared
  // by all nine.
  d.attributes = {&AttrSequenceable, description, &AttrCategory};
  return d;
}

}  // namespace

template <uint32_t C, uint32_t L>
bool CIsisCommandBase<C, L>::OnInit() {
  // A new command starts with the project itself as its target. A project must be active at this
  // point, because its handle is read at once.
  CProject* project = CProject::GetCurrentActiveInstance();
  VectorProperty<uint32_t>& list = GetCollection<uint32_t>(PROP_LIST);
  // Adds to the list and does not replace it, so the project's handle stays beside targets added
  // later unless the list is cleared or overwritten.
  list.Add(project->GetObjectHandle());
  return true;
}
// The body of OnInit exists only in this source file, so other files can link to it only through
// these explicit instantiations. A new base with its own id and list property needs another one
// here.
template class CIsisCommandBase<ids::isis_command::CLASS_ID, ids::isis_command::PROP_ROUTER_LIST>;
template class CIsisCommandBase<ids::isis_lsp_command::CLASS_ID, ids::isis_lsp_command::PROP_ISIS_LSP_LIST>;
template class CIsisCommandBase<ids::isis_lsp_neighbor_command::CLASS_ID,
                                ids::isis_lsp_neighbor_command::PROP_ISIS_LSP_NEIGHBOR_LIST>;
template class CIsisCommandBase<ids::isis_ip_route_command::CLASS_ID,
                                ids::isis_ip_route_command::PROP_ISIS_IP_ROUTE_LIST>;

// Each use gives a class its own static description, built on the first call. The virtual
// GetMetaClass returns the same object, so asking through a base pointer still yields the concrete
// class.
#define ISIS_DEFINE_META(Name)                                \
  CMetaClass& Name::GetMetaClassStatic() {                    \
    static meta::BuiltMetaClass built(InitStaticMetaClass()); \
    return built.Get();                                       \
  }                                                           \
  CMetaClass& Name::GetMetaClass() const { return GetMetaClassStatic(); }

// ---- the four bases ------------------------------------------------------------

ISIS_DEFINE_META(CIsisCommand)
meta::ClassDesc CIsisCommand::InitStaticMetaClass() {
  // The display text passed last names the property; a base command gets no display name of its
  // own.
  return BaseDesc(CLASS_ID, "IsisCommand", &meta::AbstractFactory<CIsisCommand>, PROP_ROUTER_LIST,
                  "RouterList", "Isis Router Handle List");
}

ISIS_DEFINE_META(CIsisLspCommand)
meta::ClassDesc CIsisLspCommand::InitStaticMetaClass() {
  return BaseDesc(CLASS_ID, "IsisLspCommand", &meta::AbstractFactory<CIsisLspCommand>, PROP_ISIS_LSP_LIST,
                  "IsisLspList", "ISIS LSP Handle List");
}

ISIS_DEFINE_META(CIsisLspNeighborCommand)
meta::ClassDesc CIsisLspNeighborCommand::InitStaticMetaClass() {
  return BaseDesc(CLASS_ID, "IsisLspNeighborCommand", &meta::AbstractFactory<CIsisLspNeighborCommand>,
                  PROP_ISIS_LSP_NEIGHBOR_LIST, "IsisLspNeighborList", "ISIS LSP Neighbor Handle List");
}

ISIS_DEFINE_META(CIsisIpRouteCommand)
meta::ClassDesc CIsisIpRouteCommand::InitStaticMetaClass() {
  return BaseDesc(CLASS_ID, "IsisIpRouteCommand", &meta::AbstractFactory<CIsisIpRouteCommand>,
                  PROP_ISIS_IP_ROUTE_LIST, "IsisIpRouteList", "ISIS IP Route Handle List");
}

// ---- the nine commands -----------------------------------------------------------

// "baseClass" texts of the bases.
constexpr const char* CIsisCommandBaseName = "IsisCommand";
constexpr const char* CIsisLspCommandBaseName = "IsisLspCommand";
constexpr const char* CIsisLspNeighborCommandBaseName = "IsisLspNeighborCommand";
constexpr const char* CIsisIpRouteCommandBaseName = "IsisIpRouteCommand";

// Base is used twice: as the class whose meta class is the parent, and pasted with BaseName to
// find the text constant. A new base therefore needs a constant named exactly after it, or the
// macro does not compile.
#define ISIS_DEFINE_COMMAND(Name, Base, Text, Display, Description)                                     \
  namespace {                                                                                           \
  const CMetaAttribute& DescriptionOf##Name() {                                                         \
    static const AttributeCommandDescription a(Description);                                            \
    return a;                                                                                           \
  }                                                                                                     \
  }                                                                                                     \
  ISIS_DEFINE_META(Name)                                                                                \
  meta::ClassDesc Name::InitStaticMetaClass() {                                                         \
    return CommandDesc(CLASS_ID, Text, Base##BaseName, &Base::GetMetaClassStatic, &meta::Factory<Name>, \
                       Display, &DescriptionOf##Name);                                                  \
  }

// Here the macro creates DescriptionOfCIsisStopHellosCommand and takes the base text from
// CIsisCommandBaseName, which is "IsisCommand". The choice of base also fixes which target list
// the command has, and it must match the cast in the handler that RunCommand selects.
ISIS_DEFINE_COMMAND(CIsisStopHellosCommand, CIsisCommand, "IsisStopHellosCommand", "Stop Hellos",
                    "Stop sending hellos for the selected ISIS routers.")
ISIS_DEFINE_COMMAND(CIsisResumeHellosCommand, CIsisCommand, "IsisResumeHellosCommand", "Resume Hellos",
                    "Resume sending hellos for the selected ISIS routers.")
ISIS_DEFINE_COMMAND(CIsisSetOverloadBitCommand, CIsisCommand, "IsisSetOverloadBitCommand", "Set Overload Bit",
                    "Set overload bit for the selected ISIS routers.")
ISIS_DEFINE_COMMAND(CIsisClearOverloadBitCommand, CIsisCommand, "IsisClearOverloadBitCommand",
                    "Clear Overload Bit", "Clear overload bit for the selected ISIS routers.")
ISIS_DEFINE_COMMAND(CIsisZeroAgeLspCommand, CIsisLspCommand, "IsisZeroAgeLspCommand", "Zero Age LSPs",
                    "Zero out the age for the selected ISIS LSPs.")
ISIS_DEFINE_COMMAND(CIsisRemoveLspNeighborCommand, CIsisLspNeighborCommand, "IsisRemoveLspNeighborCommand",
                    "Remove LSP Neighbors", "Remove the neighbor for the selected ISIS neighbors.")
ISIS_DEFINE_COMMAND(CIsisReadvertiseLspsCommand, CIsisCommand, "IsisReadvertiseLspsCommand",
                    "Readvertise LSPs", "Readvertise the LSPs for the selected ISIS LSPs.")
ISIS_DEFINE_COMMAND(CIsisWithdrawIpRoutesCommand, CIsisIpRouteCommand, "IsisWithdrawIpRoutesCommand",
                    "Withdraw Routes", "Withdraw IP Routes for the selected ISIS IP routes.")
ISIS_DEFINE_COMMAND(CIsisRestartIsisRouterCommand, CIsisCommand, "IsisRestartIsisRouterCommand",
                    "Restart Router", "Perform a graceful restart for the selected ISIS routers.")

namespace load {
// The returned reference is dropped on purpose: the call matters for building the description.
// Later calls find it already built, so repeating a load function does no harm.
void IsisCommand() { CIsisCommand::GetMetaClassStatic(); }
void IsisLspCommand() { CIsisLspCommand::GetMetaClassStatic(); }
void IsisLspNeighborCommand() { CIsisLspNeighborCommand::GetMetaClassStatic(); }
void IsisIpRouteCommand() { CIsisIpRouteCommand::GetMetaClassStatic(); }
void IsisStopHellosCommand() { CIsisStopHellosCommand::GetMetaClassStatic(); }
void IsisResumeHellosCommand() { CIsisResumeHellosCommand::GetMetaClassStatic(); }
void IsisSetOverloadBitCommand() { CIsisSetOverloadBitCommand::GetMetaClassStatic(); }
void IsisClearOverloadBitCommand() { CIsisClearOverloadBitCommand::GetMetaClassStatic(); }
void IsisZeroAgeLspCommand() { CIsisZeroAgeLspCommand::GetMetaClassStatic(); }
void IsisRemoveLspNeighborCommand() { CIsisRemoveLspNeighborCommand::GetMetaClassStatic(); }
void IsisReadvertiseLspsCommand() { CIsisReadvertiseLspsCommand::GetMetaClassStatic(); }
void IsisWithdrawIpRoutesCommand() { CIsisWithdrawIpRoutesCommand::GetMetaClassStatic(); }
void IsisRestartIsisRouterCommand() { CIsisRestartIsisRouterCommand::GetMetaClassStatic(); }
}  // namespace load

}  // namespace qor::isis
