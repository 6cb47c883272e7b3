# Wakeups per second and CPU of kv idle on the exercise screen, before the
# frame runner starts and while it runs. Not part of CTest: run
# build/bench/exercise_idle_bench (it needs the built catalogue).
add_executable(exercise_idle_bench ${CMAKE_CURRENT_LIST_DIR}/exercise_idle_bench.cc)
target_link_libraries(exercise_idle_bench PRIVATE data pty_vterm)
target_compile_definitions(exercise_idle_bench PRIVATE
  KV_PATH="$<TARGET_FILE:kv>" KV_CATALOGUE="${PROJECT_BINARY_DIR}/material/DAT")
add_dependencies(exercise_idle_bench kv)
