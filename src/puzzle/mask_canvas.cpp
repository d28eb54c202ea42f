#include "puzzle/mask_canvas.h"

#include <algorithm>
#include <cstring>

#include "puzzle/piece_record.h"

MaskCanvas::MaskCanvas(int32_t canvasWidth, int32_t canvasHeight)
    : width(std::max(canvasWidth, 1)), height(std::max(canvasHeight, 1)) {
  rightSpan.assign(height, 0);
  leftSpan.assign(height, 0);
  rowMin.assign(height, 0);
  rowMax.assign(height, 0);
  pixels.assign(static_cast<size_t>(width) * height, kOutside);
  minX = width;
  minY = height;
  maxX = 0;
  maxY = 0;
}

// The cutter's coordinates all lie in the unit square, where only the right and bottom picture
// border (x or y = 1, possibly a rounding step above) would land one past the canvas; clamping
// every conversion instead of only those keeps geometry from elsewhere (a restored file) on the
// canvas as well, and changes nothing for a cut. NaN and negative values become 0.
int32_t MaskCanvas::toColumn(float x) const {
  const float column = static_cast<float>(width) * x;
  if (!(column >= 0.0f)) return 0;
  if (column >= static_cast<float>(width - 1)) return width - 1;
  return static_cast<int32_t>(column);
}

int32_t MaskCanvas::toRow(float y) const {
  const float row = static_cast<float>(height) * y;
  if (!(row >= 0.0f)) return 0;
  if (row >= static_cast<float>(height - 1)) return height - 1;
  return static_cast<int32_t>(row);
}

void MaskCanvas::plot(int32_t x, int32_t y) {
  // Callers pass canvas coordinates; the check keeps an arc that overshoots its quadrant on a
  // degenerate box from writing past the canvas.
  if (x < 0 || x >= width || y < 0 || y >= height) return;
  pixels[static_cast<size_t>(y) * width + x] = kOutline;
}

void MaskCanvas::setSpan(Boundary boundary, int32_t y, int32_t x) {
  if (y < 0 || y >= height) return;
  std::vector<int32_t>& target = boundary == Boundary::kLeft ? leftSpan : rightSpan;
  target[y] = std::clamp(x, 0, width - 1);
}

void MaskCanvas::outlineRow(int32_t y, int32_t fromX, int32_t toX) {
  if (y < 0 || y >= height) return;
  fromX = std::max(fromX, 0);
  toX = std::min(toX, width - 1);
  if (fromX > toX) return;
  std::memset(&pixels[static_cast<size_t>(y) * width + fromX], kOutline, toX - fromX + 1);
}

void MaskCanvas::setBox(int32_t newMinX, int32_t newMinY, int32_t newMaxX, int32_t newMaxY) {
  minX = newMinX;
  minY = newMinY;
  maxX = newMaxX;
  maxY = newMaxY;
}

void MaskCanvas::clearBox() {
  const int32_t x0 = std::max(minX, 0);
  const int32_t x1 = std::min(maxX, width - 1);
  const int32_t y0 = std::max(minY, 0);
  const int32_t y1 = std::min(maxY, height - 1);
  if (x0 > x1) return;
  for (int32_t y = y0; y <= y1; ++y) {
    std::memset(&pixels[static_cast<size_t>(y) * width + x0], kOutside, x1 - x0 + 1);
  }
}

void MaskCanvas::drawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Boundary boundary) {
  int32_t sx = 1;
  int32_t dx = x1 - x0;
  if (x1 < x0) {
    sx = -1;
    dx = x0 - x1;
  }
  int32_t sy = 1;
  int32_t dy = y1 - y0;
  if (!(y0 < y1)) {
    sy = -1;
    dy = y0 - y1;
  }
  int32_t x = x0;
  int32_t y = y0;

  if (dx < dy) {
    setSpan(boundary, y, x);
    plot(x, y);
    int32_t e = 2 * dx - dy;
    for (int32_t step = 0; step < dy; ++step) {
      y += sy;
      if (e > 0) {
        x += sx;
        e += 2 * (dx - dy);
      } else {
        e += 2 * dx;
      }
      setSpan(boundary, y, x);
      plot(x, y);
    }
    return;
  }

  // A shallow line visits several pixels per row; remember the first and the last x of each row
  // so the fill can stop at the one nearer the inside of the shape.
  std::vector<int32_t>& lastX = sx > 0 ? rowMax : rowMin;
  rowMin[y] = x;
  rowMax[y] = x;
  plot(x, y);
  int32_t e = 2 * dy - dx;
  for (int32_t step = 0; step < dx; ++step) {
    x += sx;
    if (e > 0) {
      y += sy;
      rowMin[y] = x;
      rowMax[y] = x;
      e += 2 * (dy - dx);
    } else {
      e += 2 * dy;
    }
    lastX[y] = x;
    plot(x, y);
  }
  const std::vector<int32_t>& innermost = boundary == Boundary::kLeft ? rowMax : rowMin;
  std::vector<int32_t>& target = boundary == Boundary::kLeft ? leftSpan : rightSpan;
  const int32_t first = std::min(y0, y1);
  for (int32_t row = first; row <= first + dy; ++row)
    target[row] = innermost[row];
}

void MaskCanvas::fillSpans() {
  const int32_t y0 = std::max(minY, 0);
  const int32_t y1 = std::min(maxY, height - 1);
  for (int32_t y = y0; y <= y1; ++y) {
    if (rightSpan[y] <= leftSpan[y] + 1) continue;
    // Limited to the box: for a cut's geometry every span lies in the box already, while a row
    // that no boundary crossed (possible only for malformed geometry) keeps an older span.
    const int32_t from = std::max(leftSpan[y] + 1, minX);
    const int32_t to = std::min(rightSpan[y] - 1, maxX);
    if (from > to) continue;
    std::memset(&pixels[static_cast<size_t>(y) * width + from], kInside, to - from + 1);
  }
}

void MaskCanvas::drawQuad(const float* corners) {
  const int32_t tlx = toColumn(corners[0]);
  const int32_t tly = toRow(corners[1]);
  const int32_t trx = toColumn(corners[2]);
  const int32_t try_ = toRow(corners[3]);
  const int32_t brx = toColumn(corners[4]);
  const int32_t bry = toRow(corners[5]);
  const int32_t blx = toColumn(corners[6]);
  const int32_t bly = toRow(corners[7]);

  // The box spans all four corners. For a cut's corners this is the box of the left corners'
  // smaller x, the top corners' smaller y and so on, since a node moves by at most a twelfth of
  // a piece; taking all four keeps every line inside the cleared box for any corners.
  setBox(std::min({tlx, trx, brx, blx}), std::min({tly, try_, bry, bly}), std::max({tlx, trx, brx, blx}),
         std::max({tly, try_, bry, bly}));
  clearBox();

  drawLine(tlx, tly, blx, bly, Boundary::kLeft);
  drawLine(trx, try_, brx, bry, Boundary::kRight);
  if (tly < try_) {
    drawLine(tlx, tly, trx, try_, Boundary::kRight);
  } else if (tly > try_) {
    drawLine(tlx, tly, trx, try_, Boundary::kLeft);
  }
  // The bottom side runs from left to right, as the piece below draws the same cut as its top
  // side: the line settles its ties by direction, and drawn the other way the two outlines of
  // one cut would part by a pixel here and there. The fill bounds do not depend on direction.
  if (bly > bry) {
    drawLine(blx, bly, brx, bry, Boundary::kRight);
  } else if (bly < bry) {
    drawLine(blx, bly, brx, bry, Boundary::kLeft);
  }
  fillSpans();
  // A level side is left to the outline row: its line would bound the fill of its own row only.
  if (tly == try_) outlineRow(tly, tlx, trx);
  if (bry == bly) outlineRow(bly, blx, brx);
}

void MaskCanvas::quarterEllipse(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const Arc& arc) {
  minX = std::min(minX, x0);
  maxX = std::max(maxX, x1);
  minY = std::min(minY, y0);
  maxY = std::max(maxY, y1);

  // 64-bit terms: a^2 * b overflows 32 bits for heads a few hundred pixels across.
  const int64_t a = x1 - x0;
  const int64_t b = y1 - y0;
  const int64_t a2 = a * a;
  const int64_t b2 = b * b;
  const auto column = [&](int64_t x) { return arc.poleColumn + arc.columnStep * static_cast<int32_t>(x); };
  const auto row = [&](int64_t y) { return arc.equatorRow + arc.rowStep * static_cast<int32_t>(y); };

  int64_t x = 0;
  int64_t y = b;
  int64_t d = a2 + 4 * (b2 - a2 * b);
  int64_t stepX = 12 * b2;
  int64_t stepY = 8 * a2 * (1 - b);
  plot(column(x), row(y));
  setSpan(arc.boundary, row(y), column(x));

  // Region 1: the arc is flatter than 45 degrees; step a column each time.
  while (a2 * (2 * y - 1) > 2 * b2 * (x + 1)) {
    if (d >= 0) {
      d += stepY;
      y -= 1;
      setSpan(arc.boundary, row(y), column(x + 1));
      stepY += 8 * a2;
    }
    d += stepX;
    x += 1;
    stepX += 8 * b2;
    plot(column(x), row(y));
  }

  // Region 2: steeper than 45 degrees; step a row each time.
  d = b2 + 4 * (b2 * (x * x + x) + a2 * (y - 1) * (y - 1) - a2 * b2);
  stepX = 8 * b2 * (x + 1);
  stepY = 4 * a2 * (3 - 2 * y);
  while (y > 0) {
    if (d < 0) {
      x += 1;
      d += stepX;
      stepX += 8 * b2;
    }
    d += stepY;
    y -= 1;
    stepY += 8 * a2;
    setSpan(arc.boundary, row(y), column(x));
    plot(column(x), row(y));
  }

  // The rest of the equator row belongs to the outline only.
  while (x < a) {
    x += 1;
    plot(column(x), row(0));
  }
}

void MaskCanvas::quarterEllipseUpperLeft(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  quarterEllipse(x0, y0, x1, y1, Arc{x1, -1, y1, -1, Boundary::kLeft});
}

void MaskCanvas::quarterEllipseUpperRight(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  quarterEllipse(x0, y0, x1, y1, Arc{x0, 1, y1, -1, Boundary::kRight});
}

void MaskCanvas::quarterEllipseLowerRight(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  quarterEllipse(x0, y0, x1, y1, Arc{x0, 1, y0, 1, Boundary::kRight});
}

void MaskCanvas::quarterEllipseLowerLeft(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  quarterEllipse(x0, y0, x1, y1, Arc{x1, -1, y0, 1, Boundary::kLeft});
}

namespace {

struct Head {
  int32_t left, top, right, bottom, centreX, centreY;
};

Head headInPixels(const MaskCanvas& canvas, const EdgeSpec& edge) {
  Head head;
  head.left = canvas.toColumn(edge.headBox[0]);
  head.top = canvas.toRow(edge.headBox[1]);
  head.right = canvas.toColumn(edge.headBox[2]);
  head.bottom = canvas.toRow(edge.headBox[3]);
  head.centreX = (head.left + head.right) / 2;
  head.centreY = (head.top + head.bottom) / 2;
  return head;
}

}  // namespace

void MaskCanvas::knobUp(const EdgeSpec& edge) {
  verticalKnob(edge, true);
}

void MaskCanvas::knobDown(const EdgeSpec& edge) {
  verticalKnob(edge, false);
}

// A knob on a top or bottom side: the head's outer half as two quarter ellipses, and the neck's
// lines from the ends of the head's diameter to the back row behind the cut line.
void MaskCanvas::verticalKnob(const EdgeSpec& edge, bool up) {
  const Head h = headInPixels(*this, edge);
  const int32_t neckLeft = toColumn(edge.neck[0]);
  const int32_t backY = toRow(edge.neck[1]);
  const int32_t neckRight = toColumn(edge.neck[2]);
  setBox(std::min(neckLeft, h.left), up ? h.top : backY, std::max(neckRight, h.right), up ? backY : h.bottom);
  clearBox();
  if (up) {
    quarterEllipseUpperLeft(h.left, h.top, h.centreX, h.centreY);
    quarterEllipseUpperRight(h.centreX, h.top, h.right, h.centreY);
  } else {
    quarterEllipseLowerLeft(h.left, h.centreY, h.centreX, h.bottom);
    quarterEllipseLowerRight(h.centreX, h.centreY, h.right, h.bottom);
  }
  drawLine(h.left, h.centreY, neckLeft, backY, Boundary::kLeft);
  drawLine(h.right, h.centreY, neckRight, backY, Boundary::kRight);
  fillSpans();
}

void MaskCanvas::knobRight(const EdgeSpec& edge) {
  sideKnob(edge, true);
}

void MaskCanvas::knobLeft(const EdgeSpec& edge) {
  sideKnob(edge, false);
}

// A knob on a right or left side: the back line along the side, the head's outer half as two
// quarter ellipses, and the neck's slanting lines from the back to the head's top and bottom.
// Which boundary of the inside a line stands for turns over with the knob's side, and with the
// way the line slants; a neck line that does not slant only outlines its row.
void MaskCanvas::sideKnob(const EdgeSpec& edge, bool towardRight) {
  const Head h = headInPixels(*this, edge);
  const int32_t backX = toColumn(edge.neck[0]);
  const int32_t neckTop = toRow(edge.neck[1]);
  const int32_t neckBottom = toRow(edge.neck[3]);
  const Boundary outer = towardRight ? Boundary::kRight : Boundary::kLeft;
  const Boundary inner = towardRight ? Boundary::kLeft : Boundary::kRight;
  const int32_t nearX = towardRight ? backX : h.left;
  const int32_t farX = towardRight ? h.right : backX;
  setBox(nearX, std::min(neckTop, h.top), farX, std::max(neckBottom, h.bottom));
  clearBox();
  drawLine(backX, neckTop, backX, neckBottom, inner);
  if (towardRight) {
    quarterEllipseLowerRight(h.centreX, h.centreY, h.right, h.bottom);
    quarterEllipseUpperRight(h.centreX, h.top, h.right, h.centreY);
  } else {
    quarterEllipseLowerLeft(h.left, h.centreY, h.centreX, h.bottom);
    quarterEllipseUpperLeft(h.left, h.top, h.centreX, h.centreY);
  }
  if (neckTop != h.top) drawLine(backX, neckTop, h.centreX, h.top, neckTop < h.top ? outer : inner);
  if (neckBottom != h.bottom) {
    drawLine(backX, neckBottom, h.centreX, h.bottom, neckBottom < h.bottom ? inner : outer);
  }
  fillSpans();
  const int32_t fromX = towardRight ? backX : h.centreX;
  const int32_t toX = towardRight ? h.centreX : backX;
  if (neckTop == h.top) outlineRow(neckTop, fromX, toX);
  if (neckBottom == h.bottom) outlineRow(neckBottom, fromX, toX);
}

void MaskCanvas::growBox(int32_t newMinX, int32_t newMinY, int32_t newMaxX, int32_t newMaxY) {
  const int32_t oldMinX = minX;
  const int32_t oldMinY = minY;
  const int32_t oldMaxX = maxX;
  const int32_t oldMaxY = maxY;
  setBox(std::min(oldMinX, newMinX), std::min(oldMinY, newMinY), std::max(oldMaxX, newMaxX),
         std::max(oldMaxY, newMaxY));
  const auto clearRun = [&](int32_t y, int32_t x0, int32_t x1) {
    x0 = std::max(x0, 0);
    x1 = std::min(x1, width - 1);
    if (y < 0 || y >= height || x0 > x1) return;
    std::memset(&pixels[static_cast<size_t>(y) * width + x0], kOutside, x1 - x0 + 1);
  };
  for (int32_t y = minY; y <= std::min(oldMinY - 1, maxY); ++y)
    clearRun(y, minX, maxX);
  for (int32_t y = std::max(oldMaxY + 1, minY); y <= maxY; ++y)
    clearRun(y, minX, maxX);
  for (int32_t y = std::max(oldMinY, minY); y <= std::min(oldMaxY, maxY); ++y) {
    clearRun(y, minX, oldMinX - 1);
    clearRun(y, oldMaxX + 1, maxX);
  }
}

void MaskCanvas::addKnob(const MaskCanvas& knob) {
  growBox(knob.minX, knob.minY, knob.maxX, knob.maxY);
  for (int32_t y = std::max(knob.minY, 0); y <= std::min(knob.maxY, height - 1); ++y) {
    const uint8_t* from = &knob.pixels[static_cast<size_t>(y) * width];
    uint8_t* to = &pixels[static_cast<size_t>(y) * width];
    for (int32_t x = std::max(knob.minX, 0); x <= std::min(knob.maxX, width - 1); ++x) {
      if (to[x] != kInside && from[x] != kOutside) to[x] = from[x];
    }
  }
}

void MaskCanvas::carveKnob(const MaskCanvas& knob) {
  // Limited to the piece's own box: a socket's neck reaches a knob unit into the neighbour, and
  // the bytes there are leftovers that must not be read. Carving them would not change the mask
  // either, since it is copied from the box and a later growBox zeroes what the box gains.
  const int32_t x0 = std::max({knob.minX, minX, 0});
  const int32_t x1 = std::min({knob.maxX, maxX, width - 1});
  const int32_t y0 = std::max({knob.minY, minY, 0});
  const int32_t y1 = std::min({knob.maxY, maxY, height - 1});
  for (int32_t y = y0; y <= y1; ++y) {
    const uint8_t* from = &knob.pixels[static_cast<size_t>(y) * width];
    uint8_t* to = &pixels[static_cast<size_t>(y) * width];
    for (int32_t x = x0; x <= x1; ++x) {
      if (to[x] == kOutside || from[x] == kOutside) continue;
      to[x] = from[x] == kInside ? kOutside : kOutline;
    }
  }
}

void rasterizePiece(PieceRecord& record, MaskCanvas& main, MaskCanvas& knob) {
  using KnobShape = void (MaskCanvas::*)(const EdgeSpec&);
  // Per slot: the shape of this piece's own knob, then the shape of the neighbour's knob that
  // sticks into this piece.
  static constexpr KnobShape kShapes[4][2] = {
      {&MaskCanvas::knobUp, &MaskCanvas::knobDown},
      {&MaskCanvas::knobRight, &MaskCanvas::knobLeft},
      {&MaskCanvas::knobDown, &MaskCanvas::knobUp},
      {&MaskCanvas::knobLeft, &MaskCanvas::knobRight},
  };

  main.drawQuad(record.corners);
  for (int slot = kTop; slot <= kLeft; ++slot) {
    const EdgeSpec& edge = record.edges[slot];
    if (edge.sign == 0) continue;
    const bool ownKnob = edge.sign > 0;
    (knob.*kShapes[slot][ownKnob ? 0 : 1])(edge);
    if (ownKnob) {
      main.addKnob(knob);
    } else {
      main.carveKnob(knob);
    }
  }

  record.orientation = 0;
  record.x = record.homeX = main.minX;
  record.y = record.homeY = main.minY;
  record.width = main.maxX - main.minX + 1;
  record.height = main.maxY - main.minY + 1;
  // The cells row by row, then column by column in the same allocation.
  const size_t cells = static_cast<size_t>(record.width) * record.height;
  delete[] record.mask;
  record.mask = new uint8_t[2 * cells];
  for (int32_t row = 0; row < record.height; ++row) {
    std::memcpy(record.mask + static_cast<size_t>(row) * record.width,
                &main.pixels[static_cast<size_t>(main.minY + row) * main.width + main.minX], record.width);
  }
  uint8_t* columns = record.mask + cells;
  for (int32_t row = 0; row < record.height; ++row) {
    const uint8_t* cellsOfRow = record.mask + static_cast<size_t>(row) * record.width;
    for (int32_t column = 0; column < record.width; ++column)
      columns[static_cast<size_t>(column) * record.height + row] = cellsOfRow[column];
  }
  record.columnMask = columns;
}
