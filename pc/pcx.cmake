# The picture viewer pcxshow and the build's title picture L.PCX.
target_sources(pc PRIVATE ${CMAKE_CURRENT_LIST_DIR}/pcx.cc)
kv_test(pcx_test ${CMAKE_CURRENT_LIST_DIR}/test/pcx_test.cc LIBS pc)

add_executable(make_title_pcx ${CMAKE_CURRENT_LIST_DIR}/tools/make_title_pcx.cc)
target_link_libraries(make_title_pcx PRIVATE pc)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/material/L.PCX
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/material
  COMMAND make_title_pcx ${CMAKE_BINARY_DIR}/material/L.PCX
  DEPENDS make_title_pcx)
add_custom_target(title_picture ALL DEPENDS ${CMAKE_BINARY_DIR}/material/L.PCX)

if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/terminal.cmake)
  add_executable(pcxshow ${CMAKE_CURRENT_LIST_DIR}/tools/pcxshow_main.cc)
  target_link_libraries(pcxshow PRIVATE pc)
  target_compile_definitions(pcxshow PRIVATE KV_VERSION="${PROJECT_VERSION}")
endif()
