#pragma once

class QImage;

// Where the display shows its frames: the play area. The display hands it a view of the frame
// buffer (or of the 8-bit index buffer) and the target paints it at (0, 0) at once.
class PresentTarget {
 public:
  virtual ~PresentTarget() = default;

  // Bits per pixel of the desktop the target is shown on; 8 selects the palette path.
  virtual int screenDepth() const = 0;
  // Paints the frame now; the image stays valid until forgetFrame or the next showFrame.
  virtual void showFrame(const QImage& frame) = 0;
  // The pixels behind the last frame are about to be freed.
  virtual void forgetFrame() = 0;
};
