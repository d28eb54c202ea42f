vv_fuzz_target(ui_bitmap ui_bitmap_fuzz.cpp ui_bitmap ui)
