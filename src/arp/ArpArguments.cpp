/*
 * Turns the helper's command line into a TArpRequest and a request back into such a line, and does
 * the same for the one-line answer. For input that is accepted, the two directions agree:
 * ArpArguments writes a decimal index, an upper-case MAC and a dotted address, and
 * ParseArpArguments reads these back to the same request.
 */
#include "arp/ArpArguments.h"

#include <arpa/inet.h>

#include <charconv>

namespace trelvix::arp {
namespace {

std::optional<int> InterfaceIndex(const std::string& text) {
  // Plain decimal digits, no sign, no leading zero, no blanks.
  if (text.empty() || text.size() > 10 || text[0] == '0') return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // The ten-digit cap keeps the value inside long long, and since every character is a digit
  // from_chars cannot fail here; "4294967295" passes the digit test but is refused as larger than
  // an int.
  long long value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value > 0x7FFFFFFF) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<std::uint32_t> DottedAddress(const std::string& text) {
  // inet_pton takes exactly four decimal parts, unlike inet_aton's short forms.
  in_addr address{};
  if (text.size() > 15 || inet_pton(AF_INET, text.c_str(), &address) != 1) return std::nullopt;
  return address.s_addr;
}

std::string Dotted(std::uint32_t address) {
  char text[INET_ADDRSTRLEN] = {};
  in_addr in{};
  in.s_addr = address;
  inet_ntop(AF_INET, &in, text, sizeof text);
  return text;
}

}  // namespace

std::optional<TArpRequest> ParseArpArguments(const std::vector<std::string>& arguments) {
  TArpRequest request;
  if (arguments.size() == 2 && arguments[0] == "flush") {
    request.Kind = TArpRequest::TKind::Flush;
  } else if (arguments.size() == 4 && arguments[0] == "add") {
    request.Kind = TArpRequest::TKind::Add;
    std::optional<arp::TMacBytes> mac = arp::ParseMacAddress(arguments[2]);
    std::optional<std::uint32_t> address = DottedAddress(arguments[3]);
    if (!mac || !address) return std::nullopt;
    request.Mac = *mac;
    request.Address = *address;
  } else {
    return std::nullopt;
  }
  // Both forms keep the index in arguments[1], so it is checked once here; for an Add, the MAC and
  // the address have already been checked by this point.
  std::optional<int> index = InterfaceIndex(arguments[1]);
  if (!index) return std::nullopt;
  request.InterfaceIndex = *index;
  return request;
}

std::vector<std::string> ArpArguments(const TArpRequest& request) {
  if (request.Kind == TArpRequest::TKind::Flush) {
    return {"flush", std::to_string(request.InterfaceIndex)};
  }
  return {"add", std::to_string(request.InterfaceIndex), MacAddressText(request.Mac),
          Dotted(request.Address)};
}

bool UnicastAddress(std::uint32_t address) {
  const std::uint32_t host = ntohl(address);
  const std::uint32_t first = host >> 24;
  return first != 0 && first != 127 && first < 224;
}

std::string ReplyLine(const arp::TArpResult& result) {
  return result.Ok() ? "0" : std::to_string(result.Code) + " " + result.Text;
}

std::optional<arp::TArpResult> ParseReplyLine(const std::string& line) {
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  int code = 0;
  const char* end = text.data() + text.size();
  auto [rest, error] = std::from_chars(text.data(), end, code);
  if (error != std::errc() || rest == text.data()) return std::nullopt;
  if (rest == end) return arp::TArpResult{code, ""};
  if (*rest != ' ') return std::nullopt;
  return arp::TArpResult{code, std::string(rest + 1, end)};
}

}  // namespace trelvix::arp
