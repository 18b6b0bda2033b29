#include "gui/IpAddressEdit.h"

#include <QRegularExpressionValidator>

#include "devices/AddressRules.h"
#include "devices/SelectedDeviceValues.h"
#include "gui/FieldLeave.h"

namespace trelvix::gui {

namespace {

// Up to four parts of at most three digits, none above 255, so that a part can
// be typed; whether the whole is an address is judged when it is used.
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

std::optional<devices::TOctets> TIpAddressEdit::Address() const {
  return devices::ParseAddress(AddressText());
}

std::string TIpAddressEdit::AddressText() const {
  return text().toStdString();
}

void TIpAddressEdit::SetAddressText(const std::string& text) {
  setText(QString::fromStdString(text));
}

void TIpAddressEdit::LoadRowValue(const std::string& rowText) {
  const devices::TAddressShown shown = devices::AddressShown(rowText);
  FReported = shown.Reported;
  setPlaceholderText(FReported.empty()
                         ? QString()
                         : QString::fromStdString(devices::NotAnAddressShown(FReported)));
  setText(QString::fromStdString(shown.Text));
}

void TIpAddressEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (OnExit && LeavesField(*event, *this)) OnExit();
}

}  // namespace trelvix::gui
