#pragma once

// Something drawn in screen space after a camera's sprites: a UI canvas. The scene renderer asks
// every registered drawer whose camera() is the camera being drawn (or, for a null camera, after
// all cameras over the whole screen) to add its geometry, in ascending sortingOrder. Drawers
// register in OnEnable and unregister in OnDisable through the App's ScreenDrawers service.

#include <algorithm>
#include <vector>

namespace zelvaro {

class Camera;
class DrawList;
class TextureStore;

struct ScreenDrawContext {
  DrawList& list;
  TextureStore& textures;
  const Camera* camera = nullptr;  // null: the whole screen
};

class ScreenDrawer {
 public:
  virtual ~ScreenDrawer() = default;
  virtual const Camera* camera() const = 0;
  virtual int sortingOrder() const = 0;
  virtual void DrawScreen(ScreenDrawContext& context) = 0;
};

// Per App (App::Service<ScreenDrawers>()).
class ScreenDrawers {
 public:
  void Add(ScreenDrawer& drawer) { drawers_.push_back(&drawer); }
  void Remove(ScreenDrawer& drawer) { std::erase(drawers_, &drawer); }
  // In registration order; the renderer sorts a copy.
  const std::vector<ScreenDrawer*>& all() const { return drawers_; }

 private:
  std::vector<ScreenDrawer*> drawers_;
};

}  // namespace zelvaro
