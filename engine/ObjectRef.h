#pragma once

// A weak reference to a GameObject or a Component: get() turns nullptr once the object is gone
// (destroyed at the end of a frame, unloaded with its scene, or freed with its App). Holding one
// never keeps the object alive. Main-thread only.

#include <memory>

namespace zelvaro {

// Shared between an object and its references; the object sets it to false when it dies.
using LifeToken = std::shared_ptr<bool>;

template <typename T>
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(T* object) : object_(object), life_(object ? object->lifeToken() : nullptr) {}
  template <typename U>
  ObjectRef(const ObjectRef<U>& other) : ObjectRef(other.get()) {}

  T* get() const { return life_ && *life_ ? object_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjectRef& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }

 private:
  T* object_ = nullptr;
  LifeToken life_;
};

}  // namespace zelvaro
