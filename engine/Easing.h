#pragma once

// Easing curves: progress in [0, 1] of a tween's time to progress in [0, 1] of its way (Back
// and Elastic overshoot in between). Curves follow the common Penner forms.

namespace zelvaro {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  OutElastic,
  OutBounce,
};

// t is clamped to [0, 1]; every curve maps 0 to 0 and 1 to 1.
float Evaluate(Ease ease, float t);

}  // namespace zelvaro
