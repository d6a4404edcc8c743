/*
 * Works out the corners of each index symbol in logical units and passes them to GDI+ as an
 * outline or a fill. Triangles are built in g_triangle and the other polygons in g_shape; both are
 * shared, so a shape has to be drawn before the next one is built in the same buffer. Corners are
 * laid out unturned and then rotated in place about the reference point. A failed GDI+ call is
 * noted and drawing goes on; without a matrix the shape simply stays unturned.
 */
#include "symbols.h"

#include <cmath>

#include "helper_status.h"

namespace {

const float kCos60 = static_cast<float>(std::cos(60.0 * 3.14159265358979323846 / 180.0));
const float kSin60 = static_cast<float>(std::sin(60.0 * 3.14159265358979323846 / 180.0));

GpPointF g_triangle[3];
GpPointF g_shape[7];

// Turns points by angle degrees about pivot, through a GDI+ matrix.
void RotateAbout(GpPointF* points, INT count, PointF pivot, float angle) {
  if (angle == 0.0f) return;
  GpMatrix* matrix = nullptr;
  if (NoteHelperStatus(GdipCreateMatrix(&matrix)) != Ok) return;
  // Prepended steps reach the points in reverse: pivot to the origin, turn, move back. About pivot
  // (10, 0) by 90 degrees, (10, -5) goes to (0, -5), (5, 0) and finally (15, 0).
  NoteHelperStatus(GdipTranslateMatrix(matrix, pivot.x, pivot.y, MatrixOrderPrepend));
  NoteHelperStatus(GdipRotateMatrix(matrix, angle, MatrixOrderPrepend));
  NoteHelperStatus(GdipTranslateMatrix(matrix, -pivot.x, -pivot.y, MatrixOrderPrepend));
  NoteHelperStatus(GdipTransformMatrixPoints(matrix, points, count));
  NoteHelperStatus(GdipDeleteMatrix(matrix));
}

// The caller must have filled the first count corners of g_shape, at most 7; they are left turned.
void DrawClosedShape(GpGraphics* graphics, GpPen* pen, INT count, PointF pivot, float angle) {
  RotateAbout(g_shape, count, pivot, angle);
  NoteHelperStatus(GdipDrawPolygon(graphics, pen, g_shape, count));
}

}  // namespace

void DrawCircle(GpGraphics* graphics, GpPen* pen, PointF centre, float radius) {
  NoteHelperStatus(
      GdipDrawEllipse(graphics, pen, centre.x - radius, centre.y - radius, 2 * radius, 2 * radius));
}

const GpPointF* TransformPoints(PointF apex, float size, float angle) {
  g_triangle[0] = {apex.x, apex.y};
  g_triangle[1] = {apex.x - kCos60 * size, apex.y - kSin60 * size};
  g_triangle[2] = {apex.x + kCos60 * size, apex.y - kSin60 * size};
  RotateAbout(g_triangle, 3, apex, angle);
  return g_triangle;
}

void DrawTriangle(GpGraphics* graphics, GpPen* pen, PointF apex, float size, float angle) {
  NoteHelperStatus(GdipDrawPolygon(graphics, pen, TransformPoints(apex, size, angle), 3));
}

void FillTriangle(GpGraphics* graphics, GpBrush* brush, PointF apex, float size, float angle) {
  NoteHelperStatus(
      GdipFillPolygon(graphics, brush, TransformPoints(apex, size, angle), 3, FillModeAlternate));
}

void DrawDiamond(GpGraphics* graphics, GpPen* pen, PointF c, float s) {
  g_shape[0] = {c.x, c.y - s};
  g_shape[1] = {c.x + s, c.y};
  g_shape[2] = {c.x, c.y + s};
  g_shape[3] = {c.x - s, c.y};
  DrawClosedShape(graphics, pen, 4, c, 0.0f);
}

void DrawLongDiamond(GpGraphics* graphics, GpPen* pen, PointF c, float s, std::int32_t orientation) {
  float w = s;
  float h = s;
  if (orientation == 0) {
    w = 2 * s;
  } else if (orientation == 1) {
    h = 2 * s;
  }
  g_shape[0] = {c.x, c.y - h};
  g_shape[1] = {c.x + w, c.y};
  g_shape[2] = {c.x, c.y + h};
  g_shape[3] = {c.x - w, c.y};
  DrawClosedShape(graphics, pen, 4, c, 0.0f);
}

// The outline passes through p halfway, giving two right-angled triangles that touch there and
// share the base line.
void DrawIndexShape(GpGraphics* graphics, GpPen* pen, PointF p, float s, float angle) {
  g_shape[0] = {p.x - s, p.y};
  g_shape[1] = {p.x + s, p.y};
  g_shape[2] = {p.x + s, p.y - s};
  g_shape[3] = {p.x, p.y};
  g_shape[4] = {p.x - s, p.y - s};
  DrawClosedShape(graphics, pen, 5, p, angle);
}

void DrawApShapeSmall(GpGraphics* graphics, GpPen* pen, PointF p, float s, float angle) {
  g_shape[0] = {p.x - s, p.y};
  g_shape[1] = {p.x + s, p.y};
  g_shape[2] = {p.x + s, p.y - s / 2};
  g_shape[3] = {p.x + s / 2, p.y - s / 2};
  g_shape[4] = {p.x, p.y};
  g_shape[5] = {p.x - s / 2, p.y - s / 2};
  g_shape[6] = {p.x - s, p.y - s / 2};
  DrawClosedShape(graphics, pen, 7, p, angle);
}

// The notch stops 0.6 s above the base: with s = 10 it is 4 deep, where the small shape's notch
// reaches the base itself.
void DrawApShapeBig(GpGraphics* graphics, GpPen* pen, PointF p, float s, float angle) {
  g_shape[0] = {p.x - s, p.y};
  g_shape[1] = {p.x + s, p.y};
  g_shape[2] = {p.x + s, p.y - s};
  g_shape[3] = {p.x + 0.3f * s, p.y - s};
  g_shape[4] = {p.x, p.y - 0.6f * s};
  g_shape[5] = {p.x - 0.3f * s, p.y - s};
  g_shape[6] = {p.x - s, p.y - s};
  DrawClosedShape(graphics, pen, 7, p, angle);
}
