/*
 * Builds a scene that shows the widgets side by side: a camera, a canvas bound to it, a
 * background, a title and nine captioned panels placed on a grid. One GalleryLook is derived from
 * the App's Theme and passed to the title and to each panel. A panel is made in two steps:
 * BuildGalleryPanel gives the framed holder, then a filler function puts the widgets into it.
 */
#include "scenes/UiGalleryScene.h"

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/art/Theme.h"
#include "engine/render/Camera.h"
#include "presentation/camresoulotion.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WidgetKit.h"
#include "scenes/UiGalleryLook.h"
#include "scenes/UiGalleryPanels.h"

namespace zelvaro {

namespace {

Canvas& BuildCanvas(Scene& scene) {
  GameObject* eye = GameObject::Create("Main Camera", scene);
  eye->tag = "MainCamera";
  auto* camera = eye->AddComponent<Camera>();
  eye->AddComponent<camresoulotion>();
  GameObject* root = GameObject::Create("Canvas", scene);
  RectTransform::Of(*root);
  auto* canvas = root->AddComponent<Canvas>();
  // The canvas refers to the camera, so the camera is created first.
  canvas->worldCamera = camera;
  return *canvas;
}

void BuildTitle(GameObject& canvas, const GalleryLook& look) {
  GameObject* title = ui::CreateWidget("Title", canvas, {1, 1}, {-40, -10}, {1400, 84});
  TextStyle style = look.title;
  // Colour and alignment are changed on a copy; the shared look stays as it is for the panels.
  style.color = look.panelText;
  style.alignment = TextAnchor::MiddleRight;
  ui::AddText(*title, "گالری ابزارها — UI Gallery", style);
}

}  // namespace

void BuildUiGalleryScene(Scene& scene) {
  GameObject& canvas = BuildCanvas(scene).gameObject();
  App& app = canvas.app();
  const GalleryLook look = GalleryLookFrom(app.Service<Theme>());
  const SpriteAtlas& atlas = app.Service<SpriteAtlas>();
  // The camera only clears depth (its fitting draws the bars), so the canvas paints its ground.
  ui::AddImage(*ui::CreateStretched("Background", canvas), look.stand);
  BuildTitle(canvas, look);
  BuildButtonsPanel(*BuildGalleryPanel(canvas, look, "ButtonsPanel", "دکمه‌ها — Buttons", 0, 0),
                    look, atlas);
  // The radial panel takes this slider, so this panel has to be built before it.
  Slider& slider = BuildToggleSliderPanel(
      *BuildGalleryPanel(canvas, look, "ToggleSliderPanel", "کلید و لغزنده — Toggle & Slider", 1, 0),
      look);
  BuildRadialPanel(*BuildGalleryPanel(canvas, look, "RadialPanel", "پر شدن دایره‌ای — Radial", 2, 0),
                   look, slider);
  BuildSlicedPanel(*BuildGalleryPanel(canvas, look, "SlicedPanel", "پنل نه‌تکه — Nine-slice", 3, 0),
                   look, atlas);
  // The trailing numbers place a panel: Inputs (0, 1) and Texts (0, 2) share column 0, while the
  // last three start at row 1.
  BuildInputsPanel(*BuildGalleryPanel(canvas, look, "InputsPanel", "ورودی متن — Input", 0, 1), look);
  BuildTextsPanel(*BuildGalleryPanel(canvas, look, "TextsPanel", "نوشته‌ها — Text", 0, 2), look);
  BuildScrollPanel(
      *BuildGalleryPanel(canvas, look, "ScrollPanel", "فهرست 20 ردیف — List", 1, 1, 2), look);
  BuildTouchPanel(
      *BuildGalleryPanel(canvas, look, "TouchPanel", "ناحیه لمس — Touch area", 2, 1, 2), look);
  BuildSpriteSheetPanel(
      *BuildGalleryPanel(canvas, look, "SpritePanel", "برگه هنر — Art sheet", 3, 1, 2), look, atlas);
}

}  // namespace zelvaro
