#pragma once

#include <string>

#include "engine/Behaviour.h"

namespace zelvaro {

// A text element of the match screen: the string it shows now. Drawing it is the renderer's
// business; headless phones and tests read it as it stands.
class ScreenText : public Behaviour {
 public:
  std::string text;
};

}  // namespace zelvaro
