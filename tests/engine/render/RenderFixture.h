#pragma once

// An App with a Screen of 2220 x 1080, a camera at the origin showing 22.2 x 10.8 world units
// (one unit is 100 pixels), and a scene renderer on a recording backend.

#include <memory>
#include <string>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RecordingBackend.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"

namespace zelvaro {

struct RenderFixture {
  App app;
  App::Scope scope{app};
  RecordingBackend* backend = nullptr;
  SceneRenderer* renderer = nullptr;
  Camera* camera = nullptr;

  RenderFixture() {
    auto owned = std::make_unique<RecordingBackend>();
    backend = owned.get();
    auto scene_renderer = std::make_unique<SceneRenderer>(std::move(owned));
    renderer = scene_renderer.get();
    app.SetRenderer(std::move(scene_renderer));
    app.Service<Screen>() = Screen{2220, 1080, 1};
    camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
  }

  // A 1 x 1 unit sprite (100 reference pixels) at (x, y).
  SpriteRenderer* AddSprite(const std::string& name, float x, float y, TextureId texture = 1) {
    GameObject* object = GameObject::Create(name);
    object->transform().SetPosition({x, y, 0});
    auto* sprite = object->AddComponent<SpriteRenderer>();
    sprite->sprite.texture = texture;
    return sprite;
  }

  const DrawList& Frame() {
    app.Step(1.0f / 60);
    return backend->lastList();
  }
};

}  // namespace zelvaro
