#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace zelvaro {

class GameObject;

// What a networked object is made from, on the server and on every client alike: a builder
// that creates the object (with its NetworkIdentity and behaviours) in the current App.
struct NetworkTemplate {
  std::string name;
  std::uint32_t id = 0;  // FNV-1a of the name; what spawn messages carry
  std::function<GameObject*()> build;
};

// The templates a manager knows. Addresses of registered templates stay valid.
class NetworkTemplates {
 public:
  // Replaces a template of the same name. Asserts when another name has the same id.
  const NetworkTemplate& Register(std::string name, std::function<GameObject*()> build);
  const NetworkTemplate* Find(std::uint32_t id) const;
  const NetworkTemplate* Find(std::string_view name) const;

  static std::uint32_t IdOf(std::string_view name);

 private:
  std::map<std::uint32_t, std::unique_ptr<NetworkTemplate>> templates_;
};

}  // namespace zelvaro
