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
  RemoteFunctionBase(std::string name, Ownership ownership, Channel channel)
      : name_(std::move(name)), ownership_(ownership), channel_(channel) {}
  virtual ~RemoteFunctionBase() = default;
  RemoteFunctionBase(const RemoteFunctionBase&) = delete;
  RemoteFunctionBase& operator=(const RemoteFunctionBase&) = delete;

  const std::string& name() const { return name_; }
  Ownership ownership() const { return ownership_; }
  // Reliable for what must arrive; unreliable for what is sent again and again and where only
  // the newest matters (a move input every frame): a lost one is then never waited for.
  Channel channel() const { return channel_; }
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
  Channel channel_;
};

// What every typed command or call holds: the behaviour it belongs to, its body, and its index
// in that behaviour's table (given by the registry the derived kind names).
template <typename... Args>
class BoundRemoteFunction : public RemoteFunctionBase {
 public:
  bool Invoke(Reader& reader) final { return ReadAndCall(reader, body_); }

 protected:
  using Registry = std::size_t (NetworkBehaviour::*)(RemoteFunctionBase&);

  template <typename Owner>
  BoundRemoteFunction(Owner* owner, std::string name, void (Owner::*body)(Args...),
                      Ownership ownership, Channel channel, Registry registry)
      : RemoteFunctionBase(std::move(name), ownership, channel),
        owner_(owner),
        body_([owner, body](Args... args) { (owner->*body)(std::move(args)...); }),
        index_((static_cast<NetworkBehaviour*>(owner)->*registry)(*this)) {}

  NetworkBehaviour* owner_;
  std::function<void(Args...)> body_;
  std::size_t index_;
};

// Client → server. Calling it on a client sends it (refused with a warning when it requires
// ownership and this client does not own the object). The body runs on the server, where
// NetworkBehaviour::commandSender() tells who sent it.
//   Command<float> CmdMove{this, "CmdMove", &PlayerMovement::Move, Ownership::Required,
//                          Channel::Unreliable};
template <typename... Args>
class Command final : public BoundRemoteFunction<Args...> {
 public:
  template <typename Owner>
  Command(Owner* owner, std::string name, void (Owner::*body)(Args...),
          Ownership ownership = Ownership::Required, Channel channel = Channel::Reliable)
      : BoundRemoteFunction<Args...>(owner, std::move(name), body, ownership, channel,
                                     &NetworkBehaviour::RegisterCommand) {}

  void operator()(const std::decay_t<Args>&... args) {
    Writer writer;
    this->WriteArguments(writer, args...);
    this->owner_->CallCommand(this->index_, writer);
  }
};

// Server → every ready client. Calling it on a client does nothing but warn.
//   ClientRpc<Vector2, float> RpcSnapPosition{this, "RpcSnapPosition", &PlayerMovement::Snap};
template <typename... Args>
class ClientRpc final : public BoundRemoteFunction<Args...> {
 public:
  template <typename Owner>
  ClientRpc(Owner* owner, std::string name, void (Owner::*body)(Args...),
            Channel channel = Channel::Reliable)
      : BoundRemoteFunction<Args...>(owner, std::move(name), body, Ownership::NotRequired,
                                     channel, &NetworkBehaviour::RegisterRpc) {}

  void operator()(const std::decay_t<Args>&... args) {
    Writer writer;
    this->WriteArguments(writer, args...);
    this->owner_->CallRpc(this->index_, writer);
  }
};

// Server → one client connection.
//   TargetRpc<> TargetOnKickAccepted{this, "TargetOnKickAccepted", &BallController::Accepted};
//   TargetOnKickAccepted(*kicker.connectionToClient());
template <typename... Args>
class TargetRpc final : public BoundRemoteFunction<Args...> {
 public:
  template <typename Owner>
  TargetRpc(Owner* owner, std::string name, void (Owner::*body)(Args...))
      : BoundRemoteFunction<Args...>(owner, std::move(name), body, Ownership::NotRequired,
                                     Channel::Reliable, &NetworkBehaviour::RegisterRpc) {}

  void operator()(NetworkConnection& target, const std::decay_t<Args>&... args) {
    Writer writer;
    this->WriteArguments(writer, args...);
    this->owner_->CallTarget(target, this->index_, writer);
  }
};

}  // namespace zelvaro
