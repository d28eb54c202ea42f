vv_fuzz_target(game_lens game_lens_fuzz.cpp game_lens game)
