# Programs of a Windows cross build run here under Wine: the build runs
# gauge-bin.exe through it, and CMake prefixes every cross-built program a
# custom command or test runs with the wrapper. The wrapper keeps the build's
# own Wine prefix (made on first use) and works headless.
find_program(WINE_PROGRAM wine)
if(NOT WINE_PROGRAM)
  message(STATUS "wine not found: the data file and the flights need it to run")
  return()
endif()

set(LSG_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(LSG_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${LSG_WINE_RUN} @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${LSG_WINE_RUN})
