vv_fuzz_target(ui_settings ui_settings_fuzz.cpp ui_settings ui)
