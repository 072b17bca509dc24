/*
 * Forwards each static call to whichever App App::Current() returns at that moment; nothing is
 * cached here. The setters write straight into that App's settings, with no range check, and the
 * matching getters read the same fields back. Strings come back as references, not as copies made
 * here.
 */
#include "engine/Application.h"

#include "engine/App.h"

namespace zelvaro {

const std::string& Application::identifier() {
  return App::Current().settings().identifier;
}

const std::string& Application::persistentDataPath() {
  return App::Current().persistentDataPath();
}

const std::string& Application::deviceUniqueIdentifier() {
  return App::Current().deviceUniqueIdentifier();
}

int Application::targetFrameRate() {
  return App::Current().settings().targetFrameRate;
}

void Application::SetTargetFrameRate(int frames_per_second) {
  App::Current().settings().targetFrameRate = frames_per_second;
}

bool Application::runInBackground() {
  return App::Current().settings().runInBackground;
}

void Application::SetRunInBackground(bool run) {
  App::Current().settings().runInBackground = run;
}

bool Application::isFocused() {
  return App::Current().focused();
}

void Application::Quit(int exit_code) {
  App::Current().Quit(exit_code);
}

}  // namespace zelvaro
