#pragma once

#include <memory>

#include "engine/render/RenderBackend.h"
#include "engine/render/SceneRenderer.h"

namespace zelvaro {

class App;

// Installs the client's renderer on app, drawing through backend, and prepares what draws with
// it. Every client run that shows pictures (the window, screenshots) starts here.
SceneRenderer& InstallClientRenderer(App& app, std::unique_ptr<RenderBackend> backend);

}  // namespace zelvaro
