#pragma once

#include <cstddef>
#include <functional>
#include <utility>

#include "engine/GameObject.h"
#include "net/NetCodec.h"
#include "net/NetworkBehaviour.h"

namespace zelvaro {

// The untyped face of a synchronised variable, for replication.
class SyncVarBase {
 public:
  explicit SyncVarBase(NetworkBehaviour* owner)
      : owner_(owner), index_(owner->RegisterSyncVar(*this)) {}
  virtual ~SyncVarBase() = default;
  SyncVarBase(const SyncVarBase&) = delete;
  SyncVarBase& operator=(const SyncVarBase&) = delete;

  virtual void Write(Writer& writer) const = 0;
  virtual bool ReadPending(Reader& reader) = 0;
  // Takes the pending value; true when it differs from the value before.
  virtual bool CommitPending() = 0;
  // Runs the change hook, if any, with the values of the last commit.
  virtual void RunHook() = 0;

  std::size_t index() const { return index_; }

 protected:
  NetworkBehaviour* owner_;
  std::size_t index_;
};

// A value the server owns and every client mirrors. Assigning on the server marks it for the
// next update; clients run the hook (old value, new value) after a whole update is applied, in
// declaration order, and only when the value changed. A client may assign locally; that is not
// sent and is overwritten by the next update.
template <typename T>
class SyncVar final : public SyncVarBase {
 public:
  using Hook = std::function<void(const T& old_value, const T& new_value)>;

  template <typename Owner>
  SyncVar(Owner* owner, T initial) : SyncVarBase(owner), value_(std::move(initial)) {}
  template <typename Owner, typename Old, typename New>
  SyncVar(Owner* owner, T initial, void (Owner::*hook)(Old, New))
      : SyncVarBase(owner), value_(std::move(initial)) {
    hook_ = [owner, hook](const T& old_value, const T& new_value) {
      (owner->*hook)(old_value, new_value);
    };
  }

  const T& get() const { return value_; }
  operator const T&() const { return value_; }

  SyncVar& operator=(const T& value) {
    if (value == value_) return *this;
    previous_ = std::exchange(value_, value);
    owner_->SyncVarChanged(index_);
    return *this;
  }

  void Write(Writer& writer) const override { NetCodec<T>::Write(writer, value_); }
  bool ReadPending(Reader& reader) override { return NetCodec<T>::Read(reader, pending_); }
  bool CommitPending() override {
    if (pending_ == value_) return false;
    previous_ = std::exchange(value_, std::move(pending_));
    return true;
  }
  void RunHook() override {
    if (hook_) hook_(previous_, value_);
  }

 private:
  T value_;
  T previous_{};
  T pending_{};
  Hook hook_;
};

// A reference to a networked object, sent as its net id (0 = none). Reading resolves the id on
// this instance's side, so the object may spawn after the reference arrives, and a destroyed
// object reads as null.
template <>
class SyncVar<GameObject*> final : public SyncVarBase {
 public:
  template <typename Owner>
  explicit SyncVar(Owner* owner) : SyncVarBase(owner) {}

  GameObject* get() const { return owner_->ResolveNetId(net_id_); }
  operator GameObject*() const { return get(); }
  NetId netId() const { return net_id_; }

  // An object that is not spawned counts as none.
  SyncVar& operator=(GameObject* object);

  void Write(Writer& writer) const override { writer.WriteVarUint(net_id_); }
  bool ReadPending(Reader& reader) override { return reader.ReadVarUint(pending_); }
  bool CommitPending() override { return std::exchange(net_id_, pending_) != pending_; }
  void RunHook() override {}

 private:
  NetId net_id_ = 0;
  NetId pending_ = 0;
};

}  // namespace zelvaro
