#include "gui/IpAddressEdit.h"

#include <QRegularExpressionValidator>

#include "devices/AddressOctets.h"
#include "gui/FieldLeave.h"

namespace trelvix::gui {

namespace {

// Up to four parts of at most three digits, none above 255. A part may be empty
// or carry leading zeros while it is being typed; it reads as its number. A
// keystroke that would make a part exceed 255 is refused, so the field never
// shows a value other than the one that is written.
constexpr const char* kOctet = R"((?:25[0-5]|2[0-4]\d|[01]?\d{0,2}))";

QRegularExpression AddressPattern() {
  const QString octet = QString::fromLatin1(kOctet);
  return QRegularExpression("^" + octet + R"((?:\.)" + octet + "){0,3}$");
}

}  // namespace

TIpAddressEdit::TIpAddressEdit(QWidget* parent) : QLineEdit(parent) {
  setValidator(new QRegularExpressionValidator(AddressPattern(), this));
  setMaxLength(15);
}

std::array<std::uint8_t, 4> TIpAddressEdit::Octets() const {
  return devices::AddressOctetsOf(text().toStdString());
}

std::string TIpAddressEdit::AddressText() const {
  return devices::DottedAddress(Octets());
}

void TIpAddressEdit::SetAddressText(const std::string& text) {
  setText(QString::fromStdString(text));
}

void TIpAddressEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (OnExit && LeavesField(*event, *this)) OnExit();
}

}  // namespace trelvix::gui
