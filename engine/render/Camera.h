#pragma once

// An orthographic 2D camera on a scene object. It looks along -z at its object's (x, y); its
// view is orthographicSize world units from centre to top, and as wide as the aspect of its
// pixel viewport gives. Cameras draw in ascending depth; each first clears as its flags say,
// then draws the sprites of its culling mask's layers, then the UI canvases attached to it.
// mirrorX flips its picture left to right about the view's centre (side 2 of a match); the
// canvases it carries are not mirrored. Screen points are pixels with the origin at the lower
// left (Screen.h); z of a screen point is the distance from the camera, kept as given.

#include <cstdint>
#include <vector>

#include "common/base/Vector.h"
#include "engine/Behaviour.h"
#include "engine/render/Color.h"
#include "engine/render/RectF.h"

namespace zelvaro {

class App;

enum class CameraClearFlags {
  SolidColor,  // fill the viewport with backgroundColor
  DepthOnly,   // keep what earlier cameras drew (draws on top of them)
  Nothing,
};

class Camera : public Behaviour {
 public:
  float orthographicSize = 5.4f;  // world units, centre to top edge (1080 px at 100 px/unit)
  RectF rect{0, 0, 1, 1};         // viewport in screen fractions
  float depth = 0;
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  std::uint32_t cullingMask = 0xFFFFFFFFu;  // bit n draws layer n
  bool mirrorX = false;

  // The viewport in screen pixels of the App's Screen.
  RectF pixelRect() const;
  // World units per screen pixel of this camera's view.
  float worldUnitsPerPixel() const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  bool DrawsLayer(int layer) const { return (cullingMask >> layer) & 1u; }

  // The enabled cameras of the App's loaded scenes in drawing order (ascending depth; equal
  // depths in the order they were enabled).
  static std::vector<Camera*> AllCameras(App& app);
  // The first enabled camera tagged "MainCamera" of the current App, else null.
  static Camera* main();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace zelvaro
