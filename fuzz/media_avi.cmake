# AVI files in memory through the reader: frames and sound.
vv_fuzz_target(media_avi media_avi_fuzz.cpp media_avi media)
