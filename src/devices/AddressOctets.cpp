#include "devices/AddressOctets.h"

#include <QString>
#include <QStringList>

#include <algorithm>

namespace trelvix::devices {

TOctets AddressOctetsOf(std::string_view text) {
  TOctets octets{};
  // QString's number reading, as the address field has always read its parts.
  const QStringList parts =
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).split('.');
  for (int i = 0; i < 4 && i < parts.size(); ++i) {
    bool ok = false;
    const int value = parts[i].toInt(&ok);
    octets[static_cast<std::size_t>(i)] =
        ok ? static_cast<std::uint8_t>(std::clamp(value, 0, 255)) : 0;
  }
  return octets;
}

std::string DottedAddress(const TOctets& o) {
  return std::to_string(o[0]) + "." + std::to_string(o[1]) + "." + std::to_string(o[2]) + "." +
         std::to_string(o[3]);
}

}  // namespace trelvix::devices
