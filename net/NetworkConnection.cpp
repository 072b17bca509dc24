#include "net/NetworkConnection.h"

namespace zelvaro {

void NetworkConnection::SendBytes(std::span<const std::uint8_t> packet, Channel channel) {
  if (transport_ == nullptr) return;
  stats_.CountOut(packet.size());
  transport_->Send(id_, channel, packet);
}

void NetworkConnection::Disconnect() {
  if (transport_ != nullptr) transport_->Disconnect(id_);
}

}  // namespace zelvaro
