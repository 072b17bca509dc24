/*
 * Sends packets through the transport until the connection closes, and tracks how long it has sent
 * nothing.
 */
#include "net/NetworkConnection.h"

namespace zelvaro {

void NetworkConnection::SendBytes(std::span<const std::uint8_t> packet, Channel channel) {
  if (closing_) return;
  stats_.CountOut(packet.size());
  sent_since_check_ = true;
  if (transport_ != nullptr) transport_->Send(id_, channel, packet);
}

bool NetworkConnection::QuietFor(double now, double seconds) {
  if (sent_since_check_) {
    // SendBytes has no clock, so a send is dated by the first check after it.
    last_sent_ = now;
    sent_since_check_ = false;
  }
  return now - last_sent_ >= seconds;
}

void NetworkConnection::Disconnect() {
  if (closing_) return;
  closing_ = true;
  if (transport_ != nullptr) transport_->Disconnect(id_);
}

}  // namespace zelvaro
