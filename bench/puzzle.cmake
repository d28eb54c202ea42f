add_executable(bench_board_compose ${CMAKE_CURRENT_LIST_DIR}/board_compose_bench.cpp)
target_link_libraries(bench_board_compose PRIVATE puzzle benchmark::benchmark)
