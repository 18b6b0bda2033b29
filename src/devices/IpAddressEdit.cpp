/*
 * A line edit for dotted IPv4 addresses: its validator lets through at most four dot-separated
 * groups of up to three digits, 15 characters in all, and it calls OnExit after it loses focus.
 */
#include "devices/IpAddressEdit.h"

#include <QRegularExpressionValidator>

#include "devices/AddressOctets.h"

namespace trelvix::devices {

TIpAddressEdit::TIpAddressEdit(QWidget* parent) : QLineEdit(parent) {
  setValidator(
      new QRegularExpressionValidator(QRegularExpression(R"(^\d{0,3}(\.\d{0,3}){0,3}$)"), this));
  setMaxLength(15);
}

std::array<std::uint8_t, 4> TIpAddressEdit::Octets() const {
  return AddressOctetsOf(text().toStdString());
}

std::string TIpAddressEdit::AddressText() const {
  return DottedAddress(Octets());
}

void TIpAddressEdit::SetAddressText(const std::string& text) {
  setText(QString::fromStdString(text));
}

void TIpAddressEdit::focusOutEvent(QFocusEvent* event) {
  // The base handler runs first, so OnExit sees the field already without focus.
  QLineEdit::focusOutEvent(event);
  if (OnExit) OnExit();
}

}  // namespace trelvix::devices
