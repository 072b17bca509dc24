/*
 * The answer is false while the App has no EventSystem or nothing is focused in it.
 */
#include "engine/ui/TextInputWanted.h"

#include "engine/App.h"
#include "engine/ui/EventSystem.h"

namespace zelvaro::ui {

bool TextInputWanted(App& app) {
  EventSystem* system = app.FindService<EventSystem>();
  return system && system->focused();
}

}  // namespace zelvaro::ui
