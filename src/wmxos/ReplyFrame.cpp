/*
 * Checks reply frames of WMX-OS controllers and reduces the values of their JSON objects to text.
 * RecognizeReply checks the length, the start and end bytes and the receiver MAC at bytes 7 to 12.
 * It then turns the JSON bytes into UTF-8, parses the first value and requires an "id" whose text
 * is the session id. GetJsonMember, GetJsonText and JsonValueText flatten strings, numbers and
 * nested "val" wrappers into one text form. TextToBoolean and TextToInteger turn that text into
 * the table's field values.
 */
#include "wmxos/ReplyFrame.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "arp/MacAddressText.h"
#include "devices/Utf8Text.h"
#include "wmxos/BroadcastFrame.h"

namespace trelvix::wmxos {
namespace {

// Parses the first JSON value of the text and stops there; what follows it
// is not the parser's business.
std::optional<TJson> ParseFirstValue(const std::string& text) {
  TJson result;
  // The second argument turns parse exceptions off, so a malformed text is reported through the
  // return value and is_errored instead of by a throw.
  nlohmann::detail::json_sax_dom_parser<TJson> sax(result, false);
  // A non-strict parse does not treat bytes after the first complete value as an error, which is
  // what lets trailing padding after the object pass.
  bool ok = TJson::sax_parse(text, &sax, TJson::input_format_t::json, /*strict=*/false);
  if (!ok || sax.is_errored()) return std::nullopt;
  return result;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

std::int32_t TextToInteger(const std::string& text) {
  std::int32_t value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  // std::from_chars rejects a leading '+', so it is skipped by hand: "+12" gives 12, while "+"
  // alone leaves first equal to last and gives -1.
  if (first != last && *first == '+') ++first;
  auto [end, ec] = std::from_chars(first, last, value);
  // Trailing characters ("12x"), an empty text and values outside the int32 range all give -1, so
  // a text of "-1" cannot be told apart from a failure.
  return ec == std::errc{} && end == last && first != last ? value : -1;
}

std::optional<bool> TextToBoolean(const std::string& text) {
  double number = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Any whole-text number decides first: "0" and "0.0" give false, "2" and "-1" give true; the
  // empty-text test keeps "" out of this path.
  if (ec == std::errc{} && end == text.data() + text.size() && !text.empty()) return number != 0;
  const std::string lower = Lower(text);
  if (lower == "true") return true;
  if (lower == "false") return false;
  return std::nullopt;
}

std::string JsonValueText(const TJson& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return value.dump();
  if (value.is_number_float()) {
    double d = value.get<double>();
    // A float that holds a whole number below 1e15 in magnitude is written without a fraction, so
    // 5.0 reads "5" like the integer 5; 2.5 and larger values go through %.15g.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
      return std::to_string(static_cast<long long>(d));
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", d);
    return text;
  }
  if (value.is_object()) {
    // Recursion unwraps {"val": {"val": 3}} to "3" at any depth; an object without "val" gives the
    // empty text.
    const TJson* inner = GetJsonMember(value, "val");
    return inner ? JsonValueText(*inner) : std::string();
  }
  return {};
}

const TJson* GetJsonMember(const TJson& object, const std::string& name) {
  // The parser keeps the last of duplicate names, which is the one that counts.
  if (!object.is_object()) return nullptr;
  auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

std::string GetJsonText(const TJson& object, const std::string& name) {
  const TJson* value = GetJsonMember(object, name);
  return value ? JsonValueText(*value) : std::string();
}

std::optional<TReply> RecognizeReply(std::span<const std::uint8_t> frame,
                                     const std::string& adapterMac, int sessionId) {
  // A frame shorter than 16 bytes, or one not framed by the start and end bytes, is not looked at
  // further.
  if (frame.size() < 16 || frame.front() != kStartByte || frame.back() != kEndByte) {
    return std::nullopt;
  }
  if (arp::MacAddressText(frame.subspan<7, 6>()) != adapterMac) return std::nullopt;

  // The JSON bytes run from kJsonOffset up to, but not including, the end byte.
  auto json = frame.subspan(kJsonOffset, frame.size() - kJsonOffset - 1);
  std::string text;
  // A UTF-8 byte-order mark is dropped and the rest taken as UTF-8; without it each byte is one
  // Latin-1 character, converted to UTF-8.
  if (json.size() >= 3 && json[0] == 0xEF && json[1] == 0xBB && json[2] == 0xBF) {
    text.assign(json.begin() + 3, json.end());
  } else {
    text = devices::Latin1ToUtf8(json);
  }
  std::optional<TJson> object = ParseFirstValue(text);
  if (!object || !object->is_object()) return std::nullopt;
  const TJson* id = GetJsonMember(*object, "id");
  // The id may be a string or a number: for session 42, "42", 42 and 42.0 all match, because each
  // yields the text "42".
  if (!id || !(id->is_string() || id->is_number()) ||
      JsonValueText(*id) != std::to_string(sessionId)) {
    return std::nullopt;
  }
  return TReply{arp::MacAddressText(frame.subspan<1, 6>()), std::move(*object)};
}

}  // namespace trelvix::wmxos
