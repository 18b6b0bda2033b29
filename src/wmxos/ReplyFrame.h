// Recognising a reply frame of a WMX-OS controller and reading values out of
// its JSON object, by the rules the controllers' firmware versions need:
// numbers or strings, values wrapped in {"val": ...} to any depth, the last
// of duplicate members counting.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

namespace trelvix::wmxos {

using TJson = nlohmann::json;

struct TReply {
  std::string ControllerMac;  // bytes 1 to 6 as MAC text
  TJson Object;
};

// The frame as a reply to this adapter and session, or nothing: length at
// least 16, start and end byte, receiver MAC, one JSON object (with a UTF-8
// byte-order mark read as UTF-8, else one byte per character; what follows
// the object is not looked at), and an "id" whose text is the session id.
std::optional<TReply> RecognizeReply(std::span<const std::uint8_t> frame,
                                     const std::string& adapterMac, int sessionId);

// The member's value (the last of several with that name), or nothing.
const TJson* GetJsonMember(const TJson& object, const std::string& name);
// A string's text, a number's decimal text, an object's "val" read the same
// way; anything else, or no member, the empty text.
std::string GetJsonText(const TJson& object, const std::string& name);
// The text of a value by the same rules.
std::string JsonValueText(const TJson& value);

// How a value's text goes into a boolean field: a number is true unless 0,
// else "True" or "False" in any case; anything else reads as no boolean.
std::optional<bool> TextToBoolean(const std::string& text);
// How it goes into an integer field: -1 when it is no integer.
std::int32_t TextToInteger(const std::string& text);

}  // namespace trelvix::wmxos
