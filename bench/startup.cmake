# Time from kv's start to its main menu on an empty DAT and on one with a
# million task results. Not part of CTest: run build/bench/startup_bench.
add_executable(startup_bench ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cc)
target_link_libraries(startup_bench PRIVATE shell benchmark::benchmark)
