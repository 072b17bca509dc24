#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Reader.h"
#include "net/Writer.h"

namespace zelvaro {

// The two faces of one Serialize(Stream&) function per message: the same code lists the fields
// once and either writes or reads them. Every call returns false once a read failed, so a
// Serialize body is a chain of `stream.X(field) && ...`.
class WriteStream {
 public:
  static constexpr bool kReading = false;
  explicit WriteStream(Writer& writer) : writer_(writer) {}

  bool U8(std::uint8_t& value) { return writer_.WriteU8(value), true; }
  bool U16(std::uint16_t& value) { return writer_.WriteU16(value), true; }
  bool U32(std::uint32_t& value) { return writer_.WriteU32(value), true; }
  bool VarUint(std::uint32_t& value) { return writer_.WriteVarUint(value), true; }
  bool VarUint(std::uint64_t& value) { return writer_.WriteVarUint(value), true; }
  bool VarInt(std::int32_t& value) { return writer_.WriteVarInt(value), true; }
  bool VarInt(std::int64_t& value) { return writer_.WriteVarInt(value), true; }
  bool Bool(bool& value) { return writer_.WriteBool(value), true; }
  bool Float(float& value) { return writer_.WriteFloat(value), true; }
  bool Double(double& value) { return writer_.WriteDouble(value), true; }
  bool String(std::string& text) { return writer_.WriteString(text), true; }
  // A reference to a networked object: its net id, 0 for none.
  bool NetId(std::uint32_t& id) { return VarUint(id); }

  Writer& writer() { return writer_; }

 private:
  Writer& writer_;
};

class ReadStream {
 public:
  static constexpr bool kReading = true;
  explicit ReadStream(Reader& reader) : reader_(reader) {}

  bool U8(std::uint8_t& value) { return reader_.ReadU8(value); }
  bool U16(std::uint16_t& value) { return reader_.ReadU16(value); }
  bool U32(std::uint32_t& value) { return reader_.ReadU32(value); }
  bool VarUint(std::uint32_t& value) { return reader_.ReadVarUint(value); }
  bool VarUint(std::uint64_t& value) { return reader_.ReadVarUint(value); }
  bool VarInt(std::int32_t& value) { return reader_.ReadVarInt(value); }
  bool VarInt(std::int64_t& value) { return reader_.ReadVarInt(value); }
  bool Bool(bool& value) { return reader_.ReadBool(value); }
  bool Float(float& value) { return reader_.ReadFloat(value); }
  bool Double(double& value) { return reader_.ReadDouble(value); }
  bool String(std::string& text) { return reader_.ReadString(text); }
  bool NetId(std::uint32_t& id) { return VarUint(id); }

  Reader& reader() { return reader_; }

 private:
  Reader& reader_;
};

// Writes a message body (without its type) with the message's Serialize.
template <typename Message>
void WriteMessageBody(Writer& writer, Message& message) {
  WriteStream stream(writer);
  message.Serialize(stream);
}

// Reads a message body that must fill the reader exactly; trailing bytes fail it too.
template <typename Message>
bool ReadMessageBody(Reader& reader, Message& message) {
  ReadStream stream(reader);
  if (!message.Serialize(stream)) return false;
  if (reader.remaining() != 0) return reader.Fail("bytes after the end of the message");
  return true;
}

// A whole packet: the message's type (Message::kType) and its body.
template <typename Message>
std::vector<std::uint8_t> EncodeMessage(Message& message) {
  Writer writer;
  writer.WriteU16(Message::kType);
  WriteMessageBody(writer, message);
  return writer.Take();
}

}  // namespace zelvaro
