add_executable(bench_frame_compose ${CMAKE_CURRENT_LIST_DIR}/frame_compose_bench.cpp)
target_link_libraries(bench_frame_compose PRIVATE game benchmark::benchmark)
