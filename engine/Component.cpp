/*
 * Passes queries on to the owning GameObject and keeps a shared flag that reads false, for whoever
 * still holds the token, once the component is destroyed.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"

namespace zelvaro {

Component::Component() : life_(std::make_shared<bool>(true)) {}

Component::~Component() {
  *life_ = false;
}

Transform& Component::transform() const {
  return game_object_->transform();
}

App& Component::app() const {
  return game_object_->app();
}

const std::string& Component::name() const {
  static const std::string kDetached = "(detached)";
  // Works before attachment, while game_object_ is null; the other forwarders dereference it.
  return game_object_ ? game_object_->name : kDetached;
}

bool Component::CompareTag(std::string_view tag) const {
  return game_object_->CompareTag(tag);
}

}  // namespace zelvaro
