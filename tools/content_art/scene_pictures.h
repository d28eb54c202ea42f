#pragma once

#include <QString>

// The example scene archive "pond.kvf" and the still archive "still.kvf": their pictures,
// animation frames and sounds, written with the manifests that name them. The scene's script
// itself is written by hand (content/scenes/pond.scn) and copied beside them.
bool writeScenePictures(const QString& folder);
