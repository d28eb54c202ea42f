#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct EdgeSpec;
struct PieceRecord;

// Which span array a boundary line writes: the left or the right end of each row's fill.
enum class Boundary { kLeft, kRight };

// An 8-bit canvas the size of the picture on which piece masks are rasterised. Shapes are
// filled as horizontal spans between a left and a right boundary recorded per row. The canvas
// is never cleared as a whole: every shape clears exactly the box it is about to draw into, so
// bytes outside the current box may hold leftovers from earlier pieces and are never read.
//
// Every coordinate is clamped to the canvas when it is converted from normalised units, so no
// routine reaches outside the canvas whatever the geometry (see toColumn and toRow).
class MaskCanvas {
 public:
  MaskCanvas(int32_t width, int32_t height);

  // A normalised x as a pixel column: width * x truncated toward zero, clamped to the canvas.
  int32_t toColumn(float x) const;
  // A normalised y as a pixel row: height * y truncated toward zero, clamped to the canvas.
  int32_t toRow(float y) const;

  uint8_t at(int32_t x, int32_t y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

  // Zeroes the current box.
  void clearBox();
  // Plots an outline from (x0, y0) to (x1, y1) and records it as the left or right boundary of
  // every row it crosses. A shallow line bounds each row by its innermost pixel.
  void drawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Boundary boundary);
  // Sets every pixel strictly between the two boundaries of each row of the box to inside.
  void fillSpans();
  // The straight-sided quadrilateral of a record's eight corner coordinates; sets the box.
  void drawQuad(const float* corners);

  // Quarter arcs of the midpoint ellipse, each given the box of its quadrant. They extend the
  // box, plot the arc from the pole (the end of the vertical axis) to the equator and write one
  // span entry per row.
  void quarterEllipseUpperLeft(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  void quarterEllipseUpperRight(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  void quarterEllipseLowerRight(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  void quarterEllipseLowerLeft(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

  // Knob shapes: the outer half of the head ellipse plus the neck joining the two ends of the
  // head's diameter to the neck base behind the cut line. Each sets and clears its own box.
  void knobUp(const EdgeSpec& edge);
  void knobDown(const EdgeSpec& edge);
  void knobRight(const EdgeSpec& edge);
  void knobLeft(const EdgeSpec& edge);

  // Grows the box to its union with the given one, zeroing the bytes that the box gains.
  void growBox(int32_t newMinX, int32_t newMinY, int32_t newMaxX, int32_t newMaxY);
  // Adds the shape on knob (a canvas of the same size) to this piece: the box grows to cover
  // it, and every knob byte that is not outside lands where this piece is not inside.
  void addKnob(const MaskCanvas& knob);
  // Cuts the shape on knob out of this piece: inside knob bytes make it outside, outline knob
  // bytes make it outline, wherever this piece is not outside. The box does not change.
  void carveKnob(const MaskCanvas& knob);

  std::vector<int32_t> rightSpan;
  std::vector<int32_t> leftSpan;
  std::vector<int32_t> rowMin;  // scratch: per row, the smallest x a shallow line visits
  std::vector<int32_t> rowMax;  // scratch: per row, the largest x a shallow line visits
  std::vector<uint8_t> pixels;  // row-major, pitch = width
  int32_t width = 0;
  int32_t height = 0;
  // The inclusive bounding box of the shape being built.
  int32_t minX = 0;
  int32_t minY = 0;
  int32_t maxX = 0;
  int32_t maxY = 0;

 private:
  struct Arc {
    int32_t poleColumn;
    int32_t columnStep;  // +1 when the arc's columns move right from the pole, -1 left
    int32_t equatorRow;
    int32_t rowStep;  // the row of "y rows away from the equator" is equatorRow + rowStep * y
    Boundary boundary;
  };
  void quarterEllipse(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const Arc& arc);
  void plot(int32_t x, int32_t y);
  void setSpan(Boundary boundary, int32_t y, int32_t x);
  void outlineRow(int32_t y, int32_t fromX, int32_t toX);
  void verticalKnob(const EdgeSpec& edge, bool up);
  void sideKnob(const EdgeSpec& edge, bool towardRight);
  void setBox(int32_t newMinX, int32_t newMinY, int32_t newMaxX, int32_t newMaxY);
};

// Builds the mask of one record at orientation 0 (the cut orientation) on main, drawing its
// knobs and sockets on knob, and fills the record's x, y, homeX, homeY, width, height, mask
// and orientation. Both canvases must have the same size.
void rasterizePiece(PieceRecord& record, MaskCanvas& main, MaskCanvas& knob);
