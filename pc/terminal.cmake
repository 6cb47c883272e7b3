# The terminal back end: the video memory shown through ncursesw and the
# keyboard read from the terminal.
pkg_check_modules(NCURSESW REQUIRED IMPORTED_TARGET ncursesw)
target_sources(pc PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/keydecode.cc
  ${CMAKE_CURRENT_LIST_DIR}/term_caps.cc
  ${CMAKE_CURRENT_LIST_DIR}/term_colour.cc
  ${CMAKE_CURRENT_LIST_DIR}/term_input.cc
  ${CMAKE_CURRENT_LIST_DIR}/term_picture.cc
  ${CMAKE_CURRENT_LIST_DIR}/term_render.cc
  ${CMAKE_CURRENT_LIST_DIR}/term_signals.cc
  ${CMAKE_CURRENT_LIST_DIR}/terminal.cc
)
target_link_libraries(pc PRIVATE PkgConfig::NCURSESW)

kv_test(keydecode_test ${CMAKE_CURRENT_LIST_DIR}/test/keydecode_test.cc LIBS pc)
kv_test(term_render_test ${CMAKE_CURRENT_LIST_DIR}/test/term_render_test.cc LIBS pty_vterm)
kv_test(term_input_test ${CMAKE_CURRENT_LIST_DIR}/test/term_input_test.cc LIBS pc)
kv_test(term_session_test ${CMAKE_CURRENT_LIST_DIR}/test/term_session_test.cc LIBS pty_vterm)
kv_test(term_end_test ${CMAKE_CURRENT_LIST_DIR}/test/term_end_test.cc LIBS pc)
