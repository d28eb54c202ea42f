# The content sniffing of pictures without a known name, and videos of any container in memory.
vv_fuzz_target(media_sniff media_sniff_fuzz.cpp media_sniff media)
