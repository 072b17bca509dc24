#pragma once

// Something a canvas draws in its widget's rectangle: an Image or a Text. color is what game
// code sets; tint is the state colour a Button or Toggle multiplies in (normal, pressed,
// disabled), kept apart so neither overwrites the other. raycastTarget makes the rectangle take
// presses (the event system hits graphics, then hands the press to the nearest widget above).

#include "engine/Behaviour.h"
#include "engine/render/Color.h"
#include "engine/render/RectF.h"

namespace zelvaro {

class App;
class DrawList;
class TextureStore;

// What a graphic draws with: the list, the textures, the canvas's reference-to-screen scale and
// the alpha of the CanvasGroups above it.
struct UiPaint {
  App& app;
  DrawList& list;
  TextureStore& textures;
  float scale = 1;
  float alpha = 1;
};

class Graphic : public Behaviour {
 public:
  Color color = Color::White();
  Color tint = Color::White();
  bool raycastTarget = true;

  // The colour the vertices get: color times tint, alpha times the groups' alpha.
  Color VertexColor(float group_alpha) const;
  // screen: the widget's rectangle in screen pixels.
  virtual void Draw(UiPaint& paint, const RectF& screen) = 0;
};

}  // namespace zelvaro
