# The key the configuration data file is scrambled with: a build setting, so
# the gauge and tools/gauge-bin always agree and the code holds no key. Thirty
# bytes written as 60 hex digits; no byte may be 00 (the key ends at its NUL).
set(STANDBYGAUGE_SCRAMBLE_KEY
    "5AC3178E42F109B66D2E93D871A43BE0551C8F67C9027EB34AF6289DE513"
    CACHE STRING "Scramble key of the gauge's configuration data file (30 bytes as 60 hex digits, none 00)")

string(LENGTH "${STANDBYGAUGE_SCRAMBLE_KEY}" _key_length)
if(NOT _key_length EQUAL 60 OR NOT STANDBYGAUGE_SCRAMBLE_KEY MATCHES "^[0-9A-Fa-f]+$")
  message(FATAL_ERROR "STANDBYGAUGE_SCRAMBLE_KEY must be 60 hex digits (30 bytes)")
endif()
string(REGEX MATCHALL "[0-9A-Fa-f][0-9A-Fa-f]" _key_bytes "${STANDBYGAUGE_SCRAMBLE_KEY}")
set(SCRAMBLE_KEY_BYTES "")
foreach(_byte IN LISTS _key_bytes)
  if(_byte STREQUAL "00")
    message(FATAL_ERROR "STANDBYGAUGE_SCRAMBLE_KEY must not hold a 00 byte")
  endif()
  string(APPEND SCRAMBLE_KEY_BYTES "0x${_byte}, ")
endforeach()

set(_key_dir ${CMAKE_BINARY_DIR}/generated/standbygauge)
configure_file(${CMAKE_CURRENT_LIST_DIR}/scramble_key.h.in ${_key_dir}/scramble_key.h @ONLY)
add_library(standbygauge_scramble_key INTERFACE)
target_include_directories(standbygauge_scramble_key INTERFACE ${_key_dir})
