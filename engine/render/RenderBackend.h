#pragma once

// What turns a frame's DrawList into pixels, and keeps the textures it draws. A frame is
// BeginFrame, one or more Submit, then Present; ReadPixels between the last Submit and Present
// gives the frame as drawn (after Present a window's back buffer is undefined).

#include <cstddef>

#include "common/base/Result.h"
#include "engine/render/DrawList.h"
#include "engine/render/PixelImage.h"
#include "engine/render/Screen.h"
#include "engine/render/TextureStore.h"

namespace zelvaro {

class RenderBackend : public TextureStore {
 public:
  // screen: the size the draw lists' pixels refer to (the backend flips y with its height).
  virtual void BeginFrame(const Screen& screen) = 0;
  virtual void Submit(const DrawList& list) = 0;
  virtual void Present() = 0;
  // The pixels drawn so far this frame, rows from the top. Fails when the backend keeps none.
  virtual Result<PixelImage> ReadPixels() = 0;
  // Draw calls of the last finished frame: one per DrawCommand and one per ClearCommand.
  virtual std::size_t drawCallsLastFrame() const = 0;
};

}  // namespace zelvaro
