# JPEG pictures decoded from memory.
vv_fuzz_target(media_jpeg media_jpeg_fuzz.cpp media_jpeg media)
