// What went over the wire, as trelvix-sim recorded it: the bytes of every
// datagram a simulator received, and the requests among them by kind.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support/NetnsSegment.h"

namespace trelvix::testing {

inline std::string Unhex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return out;
}

// A dotted address as the four bytes a setup record holds it in.
inline std::string AddressBytes(const std::string& dotted) {
  std::string out;
  std::size_t from = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t dot = dotted.find('.', from);
    out += static_cast<char>(std::stoi(dotted.substr(from, dot - from)));
    from = dot + 1;
  }
  return out;
}

// The bytes of every datagram the simulator of controller namespace `sim` received, in order.
inline std::vector<std::string> Received(const TNetnsSegment& segment, int sim = 0) {
  std::vector<std::string> out;
  for (const auto& line : segment.SimRecord(sim)) {
    out.push_back(Unhex(nlohmann::json::parse(line).at("bytes").get<std::string>()));
  }
  return out;
}

// The receiver address of every datagram, beside Received.
inline std::vector<std::string> Receivers(const TNetnsSegment& segment, int sim = 0) {
  std::vector<std::string> out;
  for (const auto& line : segment.SimRecord(sim)) {
    out.push_back(nlohmann::json::parse(line).at("receiver").get<std::string>());
  }
  return out;
}

// The XPort record-0 writes (00 00 00 FD and the record).
inline std::vector<std::string> RecordZeroWrites(const TNetnsSegment& segment, int sim = 0) {
  std::vector<std::string> out;
  for (const auto& d : Received(segment, sim)) {
    if (d.size() == 124 && d.compare(0, 4, std::string("\0\0\0\xFD", 4)) == 0) out.push_back(d);
  }
  return out;
}

// The JSON-RPC requests of one method in the frames received, without the
// run's own session id.
inline std::vector<nlohmann::json> Requests(const TNetnsSegment& segment, const std::string& method,
                                            int sim = 0) {
  std::vector<nlohmann::json> out;
  for (const auto& d : Received(segment, sim)) {
    // Start byte, two MAC addresses, the JSON text, end byte.
    constexpr std::size_t kJsonOffset = 13;
    if (d.size() <= kJsonOffset + 1 || d[0] != 0x02) continue;
    auto json =
        nlohmann::json::parse(d.substr(kJsonOffset, d.size() - kJsonOffset - 1), nullptr, false);
    if (json.is_discarded() || json.value("method", "") != method) continue;
    json.erase("id");
    out.push_back(json);
  }
  return out;
}

}  // namespace trelvix::testing
