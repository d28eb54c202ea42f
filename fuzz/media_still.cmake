# Still images of the formats Qt reads, decoded from memory.
vv_fuzz_target(media_still media_still_fuzz.cpp media_still media)
