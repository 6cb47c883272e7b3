# DOS file services: sharing modes, region locks, DOS names and errors.
target_sources(pc PRIVATE ${CMAKE_CURRENT_LIST_DIR}/dos_file.cc)
kv_test(pc_dos_file_test ${CMAKE_CURRENT_LIST_DIR}/test/dos_file_test.cc LIBS pc)
