# Windows and enhanced metafiles through the loaders and the record player.
vv_fuzz_target(media_metafile media_metafile_fuzz.cpp media_metafile media Qt6::Gui)
