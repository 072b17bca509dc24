#pragma once

// Clips the subtree below its object to the object's rectangle: drawing (a DrawList clip) and
// hit testing (a press outside the rectangle does not reach the subtree). A ScrollRect's
// viewport carries one.

#include "engine/Component.h"

namespace zelvaro {

class RectMask : public Component {};

}  // namespace zelvaro
