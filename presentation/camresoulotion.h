#pragma once

// The four camera-fitting components a scene's cameras carry (CameraAspectFit.h). Each class has
// its own shared background camera; they differ only in the depth they give their camera.

#include "presentation/CameraAspectFit.h"

namespace zelvaro {

// Draws right above the bars: the background camera's depth + 1 (-999), set once.
class camresoulotion : public CameraAspectFit {
 protected:
  float CameraDepth() const override;
  bool keepsDepth() const override { return false; }
};

class camresoulotion2 : public CameraAspectFit {
 protected:
  float CameraDepth() const override { return 2; }
};

class camresoulotion3 : public CameraAspectFit {
 protected:
  float CameraDepth() const override { return -1; }
};

class camresoulotion4 : public CameraAspectFit {
 protected:
  float CameraDepth() const override { return 0; }
};

}  // namespace zelvaro
