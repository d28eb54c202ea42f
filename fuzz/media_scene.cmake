# Scene archives: the script, its objects and a few frames of the scene.
vv_fuzz_target(media_scene media_scene_fuzz.cpp media_scene media)
