# Test support: programs run in a pseudo-terminal and read back through
# libvterm, for the tests of every program that draws on a terminal.
if(NOT BUILD_TESTING)
  return()
endif()
pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)
add_library(pty_vterm STATIC ${CMAKE_CURRENT_LIST_DIR}/test/pty_vterm.cc)
target_link_libraries(pty_vterm PUBLIC pc PRIVATE PkgConfig::VTERM util)

kv_test(pty_vterm_test ${CMAKE_CURRENT_LIST_DIR}/test/pty_vterm_test.cc LIBS pty_vterm)
