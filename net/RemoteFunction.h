#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "net/NetCodec.h"
#include "net/NetworkBehaviour.h"

namespace zelvaro {

class NetworkConnection;

// The untyped face of a command or call: its name for logs and its argument decoder.
class RemoteFunctionBase {
 public:
  RemoteFunctionBase(std::string name, Ownership ownership)
      : name_(std::move(name)), ownership_(ownership) {}
  virtual ~RemoteFunctionBase() = default;
  RemoteFunctionBase(const RemoteFunctionBase&) = delete;
  RemoteFunctionBase& operator=(const RemoteFunctionBase&) = delete;

  const std::string& name() const { return name_; }
  Ownership ownership() const { return ownership_; }
  // Decodes the arguments, which must fill the reader exactly, and runs the body. False (body
  // not run) when they are malformed.
  virtual bool Invoke(Reader& reader) = 0;

 protected:
  template <typename... Args>
  static void WriteArguments(Writer& writer, const Args&... args) {
    (NetCodec<std::decay_t<Args>>::Write(writer, args), ...);
  }

  template <typename... Args>
  static bool ReadAndCall(Reader& reader, const std::function<void(Args...)>& body) {
    std::tuple<std::decay_t<Args>...> values;
    const bool read = std::apply(
        [&](auto&... value) {
          return (NetCodec<std::decay_t<decltype(value)>>::Read(reader, value) && ... && true);
        },
        values);
    if (!read) return false;
    if (reader.remaining() != 0) return reader.Fail("bytes after the last argument");
    std::apply(body, std::move(values));
    return true;
  }

 private:
  std::string name_;
  Ownership ownership_;
};

// Client → server. Calling it on a client sends it (refused with a warning when it requires
// ownership and this client does not own the object); on the host it runs at once. The body
// runs on the server, where NetworkBehaviour::commandSender() tells who sent it.
//   Command<float> CmdMove{this, "CmdMove", &PlayerMovement::Move};
template <typename... Args>
class Command final : public RemoteFunctionBase {
 public:
  template <typename Owner>
  Command(Owner* owner, std::string name, void (Owner::*body)(Args...),
          Ownership ownership = Ownership::Required)
      : RemoteFunctionBase(std::move(name), ownership),
        owner_(owner),
        body_([owner, body](Args... args) { (owner->*body)(std::move(args)...); }),
        index_(owner->RegisterCommand(*this)) {}

  void operator()(const std::decay_t<Args>&... args) {
    Writer writer;
    WriteArguments(writer, args...);
    owner_->CallCommand(index_, writer);
  }
  bool Invoke(Reader& reader) override { return ReadAndCall(reader, body_); }

 private:
  NetworkBehaviour* owner_;
  std::function<void(Args...)> body_;
  std::size_t index_;
};

// Server → every ready client (and the host's own client). Calling it on a client does nothing
// but warn.
//   ClientRpc<Vector2, float> RpcSnapPosition{this, "RpcSnapPosition", &PlayerMovement::Snap};
template <typename... Args>
class ClientRpc final : public RemoteFunctionBase {
 public:
  template <typename Owner>
  ClientRpc(Owner* owner, std::string name, void (Owner::*body)(Args...))
      : RemoteFunctionBase(std::move(name), Ownership::NotRequired),
        owner_(owner),
        body_([owner, body](Args... args) { (owner->*body)(std::move(args)...); }),
        index_(owner->RegisterRpc(*this)) {}

  void operator()(const std::decay_t<Args>&... args) {
    Writer writer;
    WriteArguments(writer, args...);
    owner_->CallRpc(index_, writer);
  }
  bool Invoke(Reader& reader) override { return ReadAndCall(reader, body_); }

 private:
  NetworkBehaviour* owner_;
  std::function<void(Args...)> body_;
  std::size_t index_;
};

// Server → one client connection.
//   TargetRpc<> TargetOnKickAccepted{this, "TargetOnKickAccepted", &BallController::Accepted};
//   TargetOnKickAccepted(*kicker.connectionToClient());
template <typename... Args>
class TargetRpc final : public RemoteFunctionBase {
 public:
  template <typename Owner>
  TargetRpc(Owner* owner, std::string name, void (Owner::*body)(Args...))
      : RemoteFunctionBase(std::move(name), Ownership::NotRequired),
        owner_(owner),
        body_([owner, body](Args... args) { (owner->*body)(std::move(args)...); }),
        index_(owner->RegisterRpc(*this)) {}

  void operator()(NetworkConnection& target, const std::decay_t<Args>&... args) {
    Writer writer;
    WriteArguments(writer, args...);
    owner_->CallTarget(target, index_, writer);
  }
  bool Invoke(Reader& reader) override { return ReadAndCall(reader, body_); }

 private:
  NetworkBehaviour* owner_;
  std::function<void(Args...)> body_;
  std::size_t index_;
};

}  // namespace zelvaro
