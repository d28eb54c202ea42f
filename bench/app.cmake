# The whole program: start-up to its first frame against a bare Qt window, and the CPU time of
# playing the default video against FFmpeg decoding it. Both need an X display, so they run by
# hand through bench/app_bench.sh, which starts its own Xvfb and prints the ratios, and what a
# frame's decoding costs paced against back to back (app_paced_decode):
#   bench/app_bench.sh <build folder>
find_package(Qt6 REQUIRED COMPONENTS Widgets Gui)
add_executable(app_bare_window app_bare_window.cpp)
target_link_libraries(app_bare_window PRIVATE Qt6::Widgets)
add_executable(app_first_frame_probe app_first_frame_probe.cpp)
target_link_libraries(app_first_frame_probe PRIVATE Qt6::Gui)
add_executable(app_paced_decode app_paced_decode.cpp)
target_link_libraries(app_paced_decode PRIVATE media)
add_executable(app_clip_play app_clip_play.cpp)
target_link_libraries(app_clip_play PRIVATE app)
