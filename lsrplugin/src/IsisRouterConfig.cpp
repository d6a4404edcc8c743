// Description of the IS-IS router configuration and its trivial operations.
#include "IsisRouterConfig.h"

#include "IsisTeParams.h"
#include "qor/core/Router.h"
#include "qor/framework/MetaInfo.h"

namespace qor::isis {

using namespace qor::framework;

// Level and metric mode tables below follow the same scheme: 3 is the union of bits 1 and 2, so
// one mask test covers the single and the combined choice. The numbers must stay equal to those of
// the IpVersion enum in the header, since the property holds the number.
const MetaEnumerationInfo::Entry kEnumIsisIpVersion[] = {
    {"IPV4", 1}, {"IPV6", 2}, {"IPV4_AND_IPV6", 3}, {nullptr, 0}};
const MetaEnumerationInfo::Entry kEnumIsisLevel[] = {
    {"LEVEL1", 1}, {"LEVEL2", 2}, {"LEVEL1_AND_2", 3}, {nullptr, 0}};
const MetaEnumerationInfo::Entry kEnumIsisMetricMode[] = {
    {"NARROW", 1}, {"WIDE", 2}, {"NARROW_AND_WIDE", 3}, {nullptr, 0}};

namespace {
// The closing entry has value 0 like NONE, so only its null name marks the end of the table.
const MetaEnumerationInfo::Entry kEnumIsisRouterState[] = {
    {"NONE", 0}, {"IDLE", 1}, {"INIT", 2}, {"UP", 3}, {"GR", 4}, {"GR_HELPER", 5}, {nullptr, 0}};

constexpr const char* kAreaMessage1 = "Area 1 must contain 6 - 28 HEX values";
constexpr const char* kAreaMessage2 = "Area 2 must contain 6 - 28 HEX values";
constexpr const char* kAreaMessage3 = "Area 3 must contain 6 - 28 HEX values";
// The anchors make the whole text match, so a valid run of digits inside a longer text is refused.
// The default 000001 has six digits, the shortest length accepted.
constexpr const char* kArea = "^[a-fA-F0-9]{6,28}$";
// The second alternative admits empty text, which lets Area2 and Area3 be left out while Area1
// cannot be. A four-digit value such as 0001 matches neither alternative.
constexpr const char* kOptionalArea = "^[a-fA-F0-9]{6,28}$|^$";

// The local static is built on the first call, so the attribute does not depend on the order in
// which static objects of different source files are initialised.
const CMetaAttribute& AttrEventMessageAllTypes() {
  static const AttributeEventMessageAllTypes a("AllEvents");
  return a;
}
const CMetaAttribute& AttrEventMessageDefaultTypes() {
  static const AttributeEventMessageDefaultTypes a("DefaultEvents");
  return a;
}
}  // namespace

namespace load {
// The returned reference is dropped; the call matters because it builds the metaclass if nothing
// has asked for it yet.
void IsisRouterConfig() { CIsisRouterConfig::GetMetaClassStatic(); }
}  // namespace load

// The description is made and turned into a metaclass once, on the first call, and C++ makes
// concurrent first callers wait for it. Later calls return the same object.
CMetaClass& CIsisRouterConfig::GetMetaClassStatic() {
  static meta::BuiltMetaClass built(InitStaticMetaClass());
  return built.Get();
}

CMetaClass& CIsisRouterConfig::GetMetaClass() const { return GetMetaClassStatic(); }

// Runs while the static in GetMetaClassStatic() is still being initialised, so nothing here may
// call that function for this class: re-entering it would be undefined behaviour.
meta::ClassDesc CIsisRouterConfig::InitStaticMetaClass() {
  using meta::Prop;
  // The base metaclass is passed as a function address, not as the result of a call, so this line
  // does not itself force the base class to be built.
  meta::ClassDesc d(CLASS_ID, "IsisRouterConfig", "routing.travex.RouterConfig",
                    &qor::travex::CRouterConfig::GetMetaClassStatic, &meta::Factory<CIsisRouterConfig>);
  d.displayName = "ISIS";
  // The names on the left are the keys that the Enum() calls below use, so a rename has to be made
  // in both places.
  d.enums = {{"EnumIsisIpVersion", kEnumIsisIpVersion},
             {"EnumIsisLevel", kEnumIsisLevel},
             {"EnumIsisMetricMode", kEnumIsisMetricMode},
             {"EnumIsisRouterState", kEnumIsisRouterState}};
  // Defaults are written as text, and for enumerations as the entry's name: LEVEL2 stands for 2.
  // The type text must agree with the accessor in the header, as u8 does with GetU8. Wide metrics
  // end at 16777214, which is 2^24 - 2, because IS-IS keeps 2^24 - 1 for links left out of the
  // normal path calculation.
  d.props = {
      Prop(PROP_IP_VERSION, "IpVersion", "u8", "IPV4", "IP Version").Enum("EnumIsisIpVersion"),
      Prop(PROP_LEVEL, "Level", "u8", "LEVEL2", "Level").Enum("EnumIsisLevel"),
      Prop(PROP_SYSTEM_ID, "SystemId", "mac", "00:00:00:00:00:01", "System ID"),
      Prop(PROP_CIRCUIT_ID, "CircuitId", "u8", "1", "Circuit ID").Range(0, 255),
      Prop(PROP_AREA1, "Area1", "string", "000001", "Area 1").RegExp(kArea, kAreaMessage1).NotMapped(),
      Prop(PROP_AREA2, "Area2", "string", "", "Area 2").RegExp(kOptionalArea, kAreaMessage2).NotMapped(),
      Prop(PROP_AREA3, "Area3", "string", "", "Area 3").RegExp(kOptionalArea, kAreaMessage3).NotMapped(),
      Prop(PROP_HELLO_INTERVAL, "HelloInterval", "u16", "10", "Hello Interval (sec)").Range(1, 300),
      Prop(PROP_HELLO_MULTIPLIER, "HelloMultiplier", "u16", "3", "Hello Multiplier").Range(1, 100),
      Prop(PROP_PSN_INTERVAL, "PsnInterval", "u16", "2", "PSN Interval (sec)").Range(1, 20),
      Prop(PROP_FLOOD_DELAY, "FloodDelay", "u16", "33", "Flood Delay (ms)").Range(33, 3000),
      Prop(PROP_LSP_REFRESH_TIME, "LspRefreshTime", "u16", "900", "LSP Refresh Time (sec)").Range(1, 65535),
      Prop(PROP_RETRANSMISSION_INTERVAL, "RetransmissionInterval", "u16", "5",
           "Retransmission Interval (sec)")
          .Range(1, 100),
      Prop(PROP_LSP_SIZE, "LspSize", "u16", "1492", "LSP Size").Range(100, 1492),
      Prop(PROP_TE_ROUTER_ID, "TeRouterId", "ip", "null", "TE Router ID").Nullable(),
      Prop(PROP_METRIC_MODE, "MetricMode", "u8", "NARROW_AND_WIDE", "Metric Mode").Enum("EnumIsisMetricMode"),
      Prop(PROP_L1_METRIC, "L1Metric", "u8", "1", "L1 Metric").Range(1, 63),
      Prop(PROP_L1_WIDE_METRIC, "L1WideMetric", "u32", "1", "L1 Wide Metric").Range(0, 16777214),
      Prop(PROP_L2_METRIC, "L2Metric", "u8", "1", "L2 Metric").Range(1, 63),
      Prop(PROP_L2_WIDE_METRIC, "L2WideMetric", "u32", "1", "L2 Wide Metric").Range(0, 16777214),
      Prop(PROP_ENABLE_GRACEFUL_RESTART, "EnableGracefulRestart", "bool", "false", "Enable Graceful Restart"),
      Prop(PROP_T1_TIMER, "T1Timer", "u16", "3", "T1 Timer (sec)").Range(0, 65535),
      Prop(PROP_REMAINING_TIME, "RemainingTime", "u16", "null", "Remaining Time (sec)")
          .Range(0, 65535)
          .Nullable(),
      Prop(PROP_ENABLE_EVENT_LOG, "EnableEventLog", "bool", "false", "Enable Event Log").Internal(),
      Prop(PROP_ENABLE_BFD, "EnableBfd", "bool", "false", "Enable BFD"),
      Prop(PROP_ROUTER_STATE, "RouterState", "u16", "NONE", "Router State")
          .Enum("EnumIsisRouterState")
          .Category("state")
          .NoSave()
          .ReadOnly()
          .Notify("queued"),
  };
  // This class is the child end of the first relation and the parent end of the other two.
  d.relations = {
      meta::ParentChild(REL_PARENT_ROUTER, "ParentRouter", "core.Router", qor::core::CRouter::CLASS_ID,
                        "IsisRouterConfig", CLASS_ID, 0, 1),
      meta::ParentChild(REL_CHILD_LEVEL1_TE_PARAMS, "ChildIsisLevel1TeParams", "IsisRouterConfig", CLASS_ID,
                        "IsisLevel1TeParams", CIsisLevel1TeParams::CLASS_ID, 1, 1),
      meta::ParentChild(REL_CHILD_LEVEL2_TE_PARAMS, "ChildIsisLevel2TeParams", "IsisRouterConfig", CLASS_ID,
                        "IsisLevel2TeParams", CIsisLevel2TeParams::CLASS_ID, 1, 1),
  };
  d.attributes = {&AttrEventMessageAllTypes, &AttrEventMessageDefaultTypes};
  return d;
}

void CIsisRouterConfig::OnInterfaceUpdate(CScriptable*) {}

// The result is a code, not a truth value: 1 for up and 2 for anything else, so testing it for
// non-zero would succeed in both cases. GR and GR_HELPER also give 2.
uint8_t CIsisRouterConfig::GetIsProtoStateUp() const { return GetRouterState() == UP ? 1 : 2; }

// The argument is ignored, so the same text comes back for each FEC number.
std::string CIsisRouterConfig::GetFecInfo(uint32_t) const { return "Invalid FEC"; }

void CIsisRouterConfig::ForceUnbind(CScriptable*) {}

}  // namespace qor::isis
