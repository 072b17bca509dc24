/*
 * Moves a new SceneRenderer into the App, returning a reference taken first because the move
 * empties the pointer.
 */
#include "apps/zelvaro/ClientRenderer.h"

#include "engine/App.h"

namespace zelvaro {

SceneRenderer& InstallClientRenderer(App& app, std::unique_ptr<RenderBackend> backend) {
  auto renderer = std::make_unique<SceneRenderer>(std::move(backend));
  SceneRenderer& installed = *renderer;
  app.SetRenderer(std::move(renderer));
  return installed;
}

}  // namespace zelvaro
