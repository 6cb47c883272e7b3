# The speaker back ends and the command interpreter of the machine layer.
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)

target_sources(pc PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/speaker.cc
  ${CMAKE_CURRENT_LIST_DIR}/speaker_silent.cc
  ${CMAKE_CURRENT_LIST_DIR}/speaker_wav.cc
  ${CMAKE_CURRENT_LIST_DIR}/speaker_alsa.cc
  ${CMAKE_CURRENT_LIST_DIR}/speaker_console.cc
)
target_link_libraries(pc PRIVATE PkgConfig::ALSA)

kv_test(pc_speaker_test
  ${CMAKE_CURRENT_LIST_DIR}/test/speaker_test.cc
  LIBS pc)

target_sources(pc PRIVATE ${CMAKE_CURRENT_LIST_DIR}/shell.cc)
kv_test(pc_shell_test
  ${CMAKE_CURRENT_LIST_DIR}/test/shell_test.cc
  LIBS pc)
