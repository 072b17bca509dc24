#include "net/NetworkConnection.h"

namespace zelvaro {

void NetworkConnection::SendBytes(std::span<const std::uint8_t> packet, Channel channel) {
  if (closing_) return;
  stats_.CountOut(packet.size());
  if (transport_ != nullptr) transport_->Send(id_, channel, packet);
}

void NetworkConnection::Disconnect() {
  if (closing_) return;
  closing_ = true;
  if (transport_ != nullptr) transport_->Disconnect(id_);
}

}  // namespace zelvaro
