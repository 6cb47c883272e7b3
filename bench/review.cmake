# BuildSummary, the summary of one results review, among 10,000 to
# 1,000,000 stored task results. Not part of CTest: run
# build/bench/review_bench (see bench/README.md).
if(TARGET results AND TARGET stress_harness)
  add_executable(review_bench ${CMAKE_CURRENT_LIST_DIR}/review_bench.cc ${CMAKE_CURRENT_LIST_DIR}/files_bench_env.cc)
  target_link_libraries(review_bench PRIVATE results stress_harness benchmark::benchmark)
endif()
