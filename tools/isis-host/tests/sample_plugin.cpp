// A small plug-in for the harness tests: one class with a property of each
// kind the script language writes, registered at load like lsrplugin's.
#include "qor/framework/ClassBuilder.h"
#include "qor/framework/Resource.h"

using namespace qor::framework;

namespace {

class CSample : public CScriptable {
 public:
  static CMetaClass& GetMetaClassStatic() {
    // Built on the first call and kept for the life of the library. Range and RegExp apply to the
    // property declared just before them, so they must stay next to LspSize and Area. The two
    // relations let a Sample sit under the project or under another Sample, as s2 does under s1.
    static CMetaClass& c =
        HostClassBuilder(0x7D001000, "Sample", &CScriptable::GetMetaClassStatic(), &HostFactory<CSample>,
                         &HostDeleter)
            .Enumeration("EnumLevel", {{"LEVEL1", 1}, {"LEVEL2", 2}})
            .Property({0x7D001001, "Level", "u8", "LEVEL2", "EnumLevel"})
            .Property({0x7D001002, "LspSize", "u16", "1492"})
            .Range<uint16_t>(100, 1492)
            .Property({0x7D001003, "Area", "string", "000001"})
            .RegExp("^[a-fA-F0-9]{6,28}$", "Area must contain 6 - 28 HEX values")
            .Property({0x7D001004, "SystemId", "mac", "00:00:00:00:00:01"})
            .Property({0x7D001005, "TeRouterId", "ip", "null", nullptr, 1, 1, true})
            .Property({0x7D001006, "Tags", "u32", "0", nullptr, 0, 3})
            .Property({0x7D001007, "State", "u16", "0", nullptr, 1, 1, false, true, "state"})
            .Relation(0x7D001100, "ProjectSample", PARENT_CHILD, CProject::CLASS_ID, 0x7D001000, 0, -1)
            .Relation(0x7D001101, "SampleSample", PARENT_CHILD, 0x7D001000, 0x7D001000, 0, -1)
            .Build();
    return c;
  }
  CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }
};

// Initialising this variable runs the class registration while the library is being loaded, before
// PluginRegister can be called. Nothing reads the value, hence the attribute.
[[maybe_unused]] const bool gLoaded = (CSample::GetMetaClassStatic(), true);

}  // namespace

// C linkage keeps the name unmangled, so it can be looked up in the library by its plain name.
extern "C" int PluginRegister() {
  CResourceManager::Instance().AddStringResource(0x7D000000, "Sample {1}\nline two.");
  return 0;
}
extern "C" int PluginUnregister() { return 0; }
