# The WAVE resource of the click and the sound entries of archives, through the sound system
# on SDL's dummy device.
vv_fuzz_target(platform_wave platform_wave_fuzz.cpp platform_wave platform)
