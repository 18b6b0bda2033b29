#include "devices/IpAddressEdit.h"

#include <QRegularExpressionValidator>
#include <QStringList>

#include <algorithm>

namespace trelvix::devices {

TIpAddressEdit::TIpAddressEdit(QWidget* parent) : QLineEdit(parent) {
  setValidator(
      new QRegularExpressionValidator(QRegularExpression(R"(^\d{0,3}(\.\d{0,3}){0,3}$)"), this));
  setMaxLength(15);
}

std::array<std::uint8_t, 4> TIpAddressEdit::Octets() const {
  std::array<std::uint8_t, 4> octets{};
  const QStringList parts = text().split('.');
  for (int i = 0; i < 4 && i < parts.size(); ++i) {
    bool ok = false;
    int value = parts[i].toInt(&ok);
    octets[static_cast<std::size_t>(i)] =
        ok ? static_cast<std::uint8_t>(std::clamp(value, 0, 255)) : 0;
  }
  return octets;
}

std::string TIpAddressEdit::AddressText() const {
  auto o = Octets();
  return std::to_string(o[0]) + "." + std::to_string(o[1]) + "." + std::to_string(o[2]) + "." +
         std::to_string(o[3]);
}

void TIpAddressEdit::SetAddressText(const std::string& text) {
  setText(QString::fromStdString(text));
}

void TIpAddressEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (OnExit) OnExit();
}

}  // namespace trelvix::devices
