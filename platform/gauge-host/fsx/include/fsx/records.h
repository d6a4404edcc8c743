// The simulator's panel records as a gauge module sees them. Field order is the
// simulator's; every field that holds a pointer or a handle is pointer-sized, so
// a 32-bit build has exactly the simulator's layout and a 64-bit build the same
// fields with wider words.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
// On Windows the simulator calls a module's routines, and is called through
// its panel functions, with the Windows API's calling convention; a module's
// records are exported by its module-definition file.
#define FSX_CALL __stdcall
#define FSX_MODULE_EXPORT extern "C"
struct HDC__;
#else
#define FSX_CALL
#define FSX_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace fsx {

struct GaugeHeader;
struct StaticImageElement;
struct PanelFunctionTable;

// Device context the simulator keeps for an element's image: the GDI handle
// on Windows, the handle a GDI+ bitmap gives out elsewhere.
#if defined(_WIN32)
using DeviceContext = HDC__*;
#else
using DeviceContext = void*;
#endif

// Standard routines of a gauge header.
using GaugeQueryRoutine = void(FSX_CALL*)();
using GaugeInstallRoutine = void(FSX_CALL*)(std::uintptr_t resource);
using GaugeInitializeRoutine = void(FSX_CALL*)();
using GaugeUpdateRoutine = void(FSX_CALL*)();
using GaugeGenerateRoutine = void(FSX_CALL*)(std::uint32_t phase);
using GaugeDrawRoutine = void(FSX_CALL*)();
using GaugeKillRoutine = void(FSX_CALL*)();
using GaugeCallback = void(FSX_CALL*)(GaugeHeader* gauge, std::int32_t service, std::uintptr_t extra);
using ModuleRoutine = void(FSX_CALL*)();

// Gauge callback service numbers.
enum GaugeService : std::int32_t {
  kServicePreInstall = 2,
  kServicePreUpdate = 6,
  kServicePreDraw = 10,
  kServicePreKill = 12,
  kServiceConnectPanelWindow = 14,
  kServiceDisconnect = 15,
  kServicePanelOpen = 16,
  kServicePanelClose = 17,
};

struct Point {
  std::int32_t x;
  std::int32_t y;
};

struct Size {
  std::int32_t width;
  std::int32_t height;
};

enum ElementType : std::uint32_t {
  kElementStaticImage = 0,
};

// Bit of the image flags that the simulator sets when the image needs a redraw;
// the gauge clears it after each drawn frame.
constexpr std::uint32_t kImageFlagRedraw = 0x80000000u;

// Static-image element. The first six fields are the module's; the simulator
// fills the device context and the image size when it creates the image.
struct StaticImageElement {
  std::uint32_t element_type;
  std::uint32_t resource_id;
  Point position;
  GaugeHeader* gauge;
  StaticImageElement* const* children;  // ended by a null entry, or null
  std::uint32_t image_flags;
  DeviceContext device_context;
  Size image_size;
};

// Mouse-area types.
enum MouseAreaType : std::uint32_t {
  kMouseAreaEnd = 0,
  kMouseAreaParent = 1,
  kMouseAreaChild = 2,
  kMouseAreaEndParent = 3,
  kMouseAreaTooltip = 4,
};

constexpr std::uint32_t kMouseLeftSingle = 0x20000000u;
constexpr std::int32_t kCursorNone = -1;

using MouseHandler = std::int32_t(FSX_CALL*)(const Point* point, std::uint32_t mouse_flags);

// The handler word of a mouse area: a routine, or the tooltip text of a
// tooltip area.
union MouseAreaTarget {
  constexpr MouseAreaTarget() : handler(nullptr) {}
  constexpr MouseAreaTarget(MouseHandler h) : handler(h) {}  // NOLINT: implicit by design
  constexpr MouseAreaTarget(const char* t) : text(t) {}      // NOLINT: implicit by design
  MouseHandler handler;
  const char* text;
};

struct MouseArea {
  std::uint32_t area_type;
  std::int32_t x;
  std::int32_t y;
  std::int32_t width;
  std::int32_t height;
  std::int32_t cursor;
  std::uint32_t help_id;
  std::uint32_t mouse_flags;
  std::uint32_t event_id;
  MouseAreaTarget target;
  std::uintptr_t handler_data;
};

constexpr std::uint32_t kGaugeHeaderVersion = 800;

struct GaugeHeader {
  std::uint32_t header_version;
  const char* gauge_name;
  StaticImageElement* const* elements;  // ended by a null entry
  GaugeQueryRoutine query;
  GaugeInstallRoutine install;
  GaugeInitializeRoutine initialize;
  GaugeUpdateRoutine update;
  GaugeGenerateRoutine generate;
  GaugeDrawRoutine draw;
  GaugeKillRoutine kill;
  std::uint32_t gauge_width_mm;
  MouseArea* mouse_areas;  // ended by a kMouseAreaEnd area
  GaugeCallback callback;  // null when the gauge has none
};

constexpr std::uint32_t kModuleId = 0x13;
constexpr std::uint32_t kModuleVersion = 0x900;
// Room for the gauge headers of one module, ended by a null entry.
constexpr std::size_t kLinkageHeaderSlots = 8;

struct Linkage {
  std::uint32_t module_id;
  ModuleRoutine module_init;
  ModuleRoutine module_deinit;
  std::uint32_t reserved1;
  std::uint32_t reserved2;
  std::uint32_t module_version;
  GaugeHeader* gauge_headers[kLinkageHeaderSlots];
};

constexpr std::uint32_t kImportPanelTableId = 0x0F;

struct ImportEntry {
  std::uint32_t id;
  PanelFunctionTable* table;
};

// The module's import table: the panel table entry, then an end entry.
struct ImportTable {
  ImportEntry panels;
  ImportEntry end;
};

// Variable types the simulator writes into a record.
enum VariableType : std::uint32_t {
  kVariableUnset = 0,
  kVariableNumber = 1,
  kVariableInteger = 2,
  kVariableText = 3,
};

// Current or previous value of a variable record: a double, or in its low
// 32 bits an integer or a text pointer, as the variable's type says.
union VariableValue {
  double number;
  std::int32_t integer;
  const char* text;
  std::uint64_t raw;
};

#if UINTPTR_MAX == 0xFFFFFFFFu
// The simulator packs the record to 4 bytes: the value follows the type word.
#pragma pack(push, 4)
#endif
struct VariableRecord {
  std::uint32_t token;
  void* pointer;  // the bound block of a named variable
  std::uint32_t type;
  VariableValue current;
  VariableValue previous;
};
#if UINTPTR_MAX == 0xFFFFFFFFu
#pragma pack(pop)
#endif

#if UINTPTR_MAX == 0xFFFFFFFFu
// The simulator's 32-bit layout.
static_assert(sizeof(VariableRecord) == 28, "variable record is 28 bytes");
static_assert(offsetof(VariableRecord, pointer) == 4 && offsetof(VariableRecord, type) == 8,
              "token, pointer and type are the first three words");
static_assert(offsetof(VariableRecord, current) == 12 && offsetof(VariableRecord, previous) == 20,
              "the two values follow the three words, unaligned");
static_assert(sizeof(MouseArea) == 44, "mouse area is 44 bytes");
static_assert(offsetof(MouseArea, cursor) == 20 && offsetof(MouseArea, mouse_flags) == 28,
              "cursor and flags follow the box");
static_assert(offsetof(MouseArea, target) == 36 && offsetof(MouseArea, handler_data) == 40,
              "handler and its data are the last two words");
static_assert(sizeof(ImportTable) == 16, "import table is two pairs of words");
static_assert(offsetof(ImportTable, end) == 8, "the end pair follows the panel pair");
static_assert(offsetof(Linkage, gauge_headers) == 24, "gauge headers follow six words");
static_assert(offsetof(Linkage, module_version) == 20, "version is the sixth word");
static_assert(offsetof(StaticImageElement, resource_id) == 4 && offsetof(StaticImageElement, position) == 8,
              "resource and position follow the element type");
static_assert(offsetof(StaticImageElement, gauge) == 16 && offsetof(StaticImageElement, children) == 20,
              "owning header and child list follow the position");
static_assert(offsetof(StaticImageElement, image_flags) == 24, "image flags follow six words");
static_assert(offsetof(GaugeHeader, gauge_name) == 4 && offsetof(GaugeHeader, elements) == 8,
              "name and element list follow the version");
static_assert(offsetof(GaugeHeader, query) == 12 && offsetof(GaugeHeader, kill) == 36,
              "the seven routines follow the element list");
static_assert(offsetof(GaugeHeader, gauge_width_mm) == 40 && offsetof(GaugeHeader, mouse_areas) == 44,
              "width and mouse areas follow the routines");
static_assert(offsetof(GaugeHeader, callback) == 48, "callback follows twelve words");
#endif

}  // namespace fsx
