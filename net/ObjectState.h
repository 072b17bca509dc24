#pragma once

#include "net/Reader.h"
#include "net/Writer.h"

namespace zelvaro {

class NetworkIdentity;

enum class StateRows { All, Changed };

// Writes an object's synchronised state: a behaviour mask (bit b = the b-th networked behaviour
// follows), then for each such behaviour its row mask and rows in bit order. Returns false, with
// nothing written, when StateRows::Changed finds no change.
bool WriteObjectState(NetworkIdentity& identity, Writer& writer, StateRows rows);

// Reads a state that must end the packet, applies all of it, then runs the hooks of the values
// that changed, behaviour by behaviour in declaration order. A malformed state changes nothing.
bool ApplyObjectState(NetworkIdentity& identity, Reader& reader);

}  // namespace zelvaro
