# The video path per tick against FFmpeg's own decode of the same frames, the conversion of a
# frame against FFmpeg's scaler, and the scene
# player's composition per tick against memcpy of its frame.
find_program(VV_BENCH_FFMPEG_TOOL ffmpeg)
pkg_check_modules(VV_BENCH_FFMPEG IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
if(VV_BENCH_FFMPEG_TOOL AND VV_BENCH_FFMPEG_FOUND)
  add_executable(media_video_bench ${CMAKE_CURRENT_LIST_DIR}/media_video_bench.cpp)
  target_compile_definitions(media_video_bench PRIVATE VV_FFMPEG_TOOL="${VV_BENCH_FFMPEG_TOOL}")
  target_link_libraries(media_video_bench PRIVATE media PkgConfig::VV_BENCH_FFMPEG benchmark::benchmark)
endif()
add_executable(media_scene_bench ${CMAKE_CURRENT_LIST_DIR}/media_scene_bench.cpp)
target_link_libraries(media_scene_bench PRIVATE media vvpack_core benchmark::benchmark)
