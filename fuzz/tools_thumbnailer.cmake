# The file managers' thumbnailer: saved puzzles' pictures and scenes' first frames.
vv_fuzz_target(tools_thumbnailer tools_thumbnailer_fuzz.cpp tools_thumbnailer thumbnail_maker)
