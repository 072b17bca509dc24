#pragma once

// What the loop calls last in every frame to draw the App's scenes. The rendering layer
// installs its implementation with App::SetRenderer; the default HeadlessRenderer draws nothing.

namespace zelvaro {

class App;

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void Draw(App& app) = 0;
};

class HeadlessRenderer : public Renderer {
 public:
  void Draw(App&) override {}
};

}  // namespace zelvaro
