# The bounded byte reader, driven by the input itself: each byte chooses the next read.
vv_fuzz_target(core_byte_reader core_byte_reader_fuzz.cpp core_byte_reader core)
