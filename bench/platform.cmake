# The display's image operations and presentation against memcpy of the same bytes, and the
# mixer's share of real time.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(display_bench display_bench.cpp)
target_link_libraries(display_bench PRIVATE platform benchmark::benchmark)
add_executable(sound_mixer_bench sound_mixer_bench.cpp)
target_link_libraries(sound_mixer_bench PRIVATE platform benchmark::benchmark)
