// Stand-in while engine/art has no theme: a neutral grey for every colour, the default style.
#include "engine/art/Theme.h"

namespace zelvaro {

Theme::Theme() = default;
Result<void> Theme::Load(const std::filesystem::path&) {
  return MakeError("no theme in this build");
}
Color Theme::color(std::string_view) const { return {0.5f, 0.5f, 0.5f, 1}; }
TextStyle Theme::text(std::string_view) const { return TextStyle{}; }
float Theme::metric(std::string_view) const { return 0; }

}  // namespace zelvaro
