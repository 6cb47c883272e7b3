# Benchmarks of the data-file layer against SQLite and against the disk's
# raw flush rate. Not part of CTest: run build/bench/files_bench (see
# bench/README.md).
find_package(SQLite3 REQUIRED)

set(files_bench_sources
  ${CMAKE_CURRENT_LIST_DIR}/files_bench_main.cc
  ${CMAKE_CURRENT_LIST_DIR}/files_bench_env.cc
  ${CMAKE_CURRENT_LIST_DIR}/files_bench_sqlite.cc
  ${CMAKE_CURRENT_LIST_DIR}/files_bench_raw.cc
)
add_executable(files_bench ${files_bench_sources})
target_link_libraries(files_bench PRIVATE bench_verdicts benchmark::benchmark SQLite::SQLite3)
if(TARGET files_test_support AND TARGET stress_harness)
  target_sources(files_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/files_bench_layer.cc)
  target_link_libraries(files_bench PRIVATE files_test_support stress_harness)
endif()
