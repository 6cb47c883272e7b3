# Bytes the terminal renderer sends for a list scroll, a full repaint and an
# idle key wait, and the CPU time of that wait. Not part of CTest: run
# build/bench/terminal_bench.
add_executable(terminal_bench ${CMAKE_CURRENT_LIST_DIR}/terminal_bench.cc)
target_link_libraries(terminal_bench PRIVATE pc benchmark::benchmark)
