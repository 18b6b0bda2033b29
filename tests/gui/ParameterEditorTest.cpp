// The parameter editor through its real widgets, and the Apply command on
// top of it, with scripted prompts.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSpinBox>
#include <QTest>

#include "devices/AddressOctets.h"
#include "devices/AddressRules.h"
#include "devices/ApplyCommand.h"
#include "devices/HostNameRule.h"
#include "gui/IpAddressEdit.h"
#include "gui/ParameterEditor.h"
#include "support/ModalDriver.h"
#include "support/QtPump.h"
#include "support/RowBuilder.h"
#include "support/ScriptedPrompt.h"

namespace trelvix::gui {
namespace {

using testing::PumpUntil;
using testing::TScriptedPrompt;

// Expected text of the host-name refusal, compared byte for byte; the "\r" stays in as the editor
// emits it, and the same text serves every character-class failure: upper case, blanks inside,
// "_", a leading "-", a tab or newline, and non-ASCII.
const char* const kIllegalName =
    "Error hostname! Hostname contains illegal characters. \rOnly a-z, 0-9, \".\" and \"-\" "
    "allowed. \"-\" ist NOT allowed as first character!";
// Expected text when the host name field holds more than 64 characters; unlike the other checks it
// fires as soon as the text changes, with no focus change needed, and the field returns to the
// row's name.
const char* const kNameTooLong =
    "Hostname too long, only 64 characters allowed!\rHostname is reset to initial value.";

using testing::TRowBuilder;

// A found XPort row, reachable, with every field the editor loads.
TRowBuilder XPortRow() {
  // Built fresh on each call, so a test can chain further setters onto its own copy; equal local
  // and remote ports (10001) give the two-entry remote port list the port test expects.
  return testing::Row()
      .Type("X5")
      .Ip("10.0.0.5")
      .Mac("00-1A-2B-3C-4D-5E")
      .State("Ok")
      .Dhcp(false)
      .StoredIp("10.0.0.5")
      .Netmask("255.255.255.0")
      .Gateway("10.0.0.1")
      .RemoteHost("0.0.0.0")
      .LocalPort(10001)
      .RemotePort(10001)
      .Hostname("")
      .EthProtocol(-1);
}

// The same as a WMX-OS controller, which has a host name and a protocol.
TRowBuilder WmxRow() {
  // Only the family-specific fields change, so both families share every address; "press-7" is the
  // name the host-name tests expect the field to fall back to after a refusal.
  return XPortRow().Type("WMX-200").Hostname("press-7").EthProtocol(0);
}

// Sends a synthetic focus-out straight to the widget without moving real focus, so an exit check
// can be driven with any focus reason; Tab is the default because it counts as the user leaving
// the field.
void LeaveField(QWidget* w, Qt::FocusReason reason = Qt::TabFocusReason) {
  QFocusEvent out(QEvent::FocusOut, reason);
  QCoreApplication::sendEvent(w, &out);
}

// Records like TScriptedPrompt; with ShowsBox it also puts up a real modal
// box for each message, which takes the focus from the window as the
// program's own boxes do.
class TBoxShowingPrompt : public TScriptedPrompt {
 public:
  // Off by default: messages are only recorded.
  bool ShowsBox = false;
  // Set from inside the modal loop, while the box is up.
  bool BoxTookFocus = false;

  // Records first, then shows the box modally; the WhenModal callback accepts it once it is up, so
  // exec returns and the test never waits on a user.
  void Message(const std::string& text) override {
    TScriptedPrompt::Message(text);
    if (!ShowsBox) return;
    QMessageBox box(QMessageBox::Information, "", QString::fromStdString(text));
    testing::WhenModal(&box, [this, &box] {
      // Read before accept, while the box still holds the activation, which is what lets a test
      // prove the editor lost focus to it.
      BoxTookFocus = box.isActiveWindow();
      box.accept();
    });
    box.exec();
  }
};

// Item texts in list order, so a combo box's whole list compares against one QStringList.
QStringList Entries(const QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

// The editor and the Apply command share one table, one main state and one prompt; editor must
// stay declared after the three members it is built from.
class Editor : public ::testing::Test {
 protected:
  devices::TDeviceTable table;
  program::TMainState state;
  TBoxShowingPrompt prompt;
  TParameterEditor editor{table, state, prompt};

  // Widgets exist and are wired before any row is shown, since Show reloads them at once.
  void SetUp() override { editor.FormCreate(); }

  // The editor as the active window, so that focus moves as it does for a user.
  bool ShowActive() {
    editor.show();
    editor.activateWindow();
    // False if the window never becomes active within the pump; tests that rely on real focus
    // moves ASSERT on it.
    return PumpUntil([&] { return editor.isActiveWindow(); });
  }

  // Makes this row the only one in the table; the editor follows the table, so widgets reflect the
  // row as soon as this returns.
  void Show(const TRowBuilder& r) { r.AloneIn(table); }
  void Apply() {
    devices::BT_ApplyClick(editor, table, state, prompt, [] {}, "10.0.0.2");
  }
};

// One test walks both families, an out-of-range protocol and an empty table, so each load must
// fully overwrite what the previous row left.
TEST_F(Editor, LoadsEachFamilyWithItsOwnControls) {
  Show(XPortRow());
  EXPECT_EQ(editor.ED_IpAdr->text(), "10.0.0.5");
  EXPECT_EQ(editor.SE_Localport->value(), 10001);
  EXPECT_EQ(editor.LB_LocalPort->text(), "L&ocal Port:");
  EXPECT_FALSE(editor.CB_RemotePort->isHidden());
  EXPECT_TRUE(editor.ED_HostName->isHidden());
  EXPECT_TRUE(editor.CB_ethProtocol->isHidden());
  EXPECT_EQ(editor.CB_ethProtocol->currentText(), "UDP");
  EXPECT_FALSE(state.Changed) << "a freshly loaded row never counts as changed";

  // The WMX row replaces the XPort row: the local port label changes, remote port hides, host name
  // and protocol appear, and DHCP on disables the fixed address while the remote host stays
  // editable.
  Show(WmxRow().EthProtocol(1).Dhcp(true));
  EXPECT_EQ(editor.LB_LocalPort->text(), "P&ort");
  EXPECT_TRUE(editor.CB_RemotePort->isHidden());
  EXPECT_FALSE(editor.ED_HostName->isHidden());
  EXPECT_FALSE(editor.CB_ethProtocol->isHidden());
  EXPECT_EQ(editor.CB_ethProtocol->currentText(), "TCP Server");
  EXPECT_EQ(editor.ED_HostName->text(), "press-7");
  EXPECT_FALSE(editor.ED_IpAdr->isEnabled()) << "DHCP on: no fixed address";
  EXPECT_TRUE(editor.ED_RemoteHost->isEnabled());

  // A row whose protocol is outside 0..2 shows none chosen, not the one the
  // previously shown row left, so none is written from a guess.
  testing::Row().Type("WMX-200").EthProtocol(3).AppendTo(table);
  // Row 0 is the WMX row with protocol 1, row 1 the protocol-3 row; moving 0 to 1 to 0 shows index
  // -1 and the placeholder are set per row and cleared again.
  table.MoveTo(0);
  EXPECT_EQ(editor.CB_ethProtocol->currentText(), "TCP Server");
  table.MoveTo(1);
  EXPECT_FALSE(editor.CB_ethProtocol->isHidden());
  EXPECT_EQ(editor.CB_ethProtocol->currentIndex(), -1);
  EXPECT_EQ(editor.CB_ethProtocol->placeholderText(), "(not a protocol: 3)");
  table.MoveTo(0);
  EXPECT_EQ(editor.CB_ethProtocol->placeholderText(), "");

  // An empty table blanks every field rather than keeping the last row; the remote port list then
  // holds only "0".
  table.Empty();
  EXPECT_EQ(editor.ED_IpAdr->text(), "");
  EXPECT_EQ(editor.SE_Localport->value(), 0);
  EXPECT_EQ(editor.CB_RemotePort->currentText(), "0");
  EXPECT_FALSE(editor.CB_Dhcp->isChecked());
}

// The remote port list is the local port and 0, or just "0" when the local port is 0; the row's
// remote port picks the selection.
TEST_F(Editor, RemotePortEntriesFollowTheRowAndTheTypedLocalPort) {
  const struct {
    int local, remote;
    QStringList entries;
    QString selected;
  } rows[] = {
      {10001, 10001, {"10001", "0"}, "10001"}, {10001, 0, {"10001", "0"}, "0"}, {0, 0, {"0"}, "0"}};
  for (const auto& c : rows) {
    Show(XPortRow().LocalPort(c.local).RemotePort(c.remote));
    EXPECT_EQ(Entries(editor.CB_RemotePort), c.entries) << c.local << "/" << c.remote;
    EXPECT_EQ(editor.CB_RemotePort->currentText(), c.selected);
  }

  // Index 0 is the local-port entry, 1 the "0" entry; typing a new local port rewrites entry 0
  // from the typed value but keeps whichever index was chosen, and marks the state changed.
  for (int selected : {0, 1}) {
    Show(XPortRow());
    editor.CB_RemotePort->setCurrentIndex(selected);
    // Keystrokes go to the spin box's inner line edit as a user's would; selectAll so "2000"
    // replaces 10001 instead of being appended.
    QLineEdit* typing = editor.SE_Localport->findChild<QLineEdit*>();
    typing->selectAll();
    QTest::keyClicks(typing, "2000");
    EXPECT_EQ(editor.SE_Localport->value(), 2000);
    EXPECT_EQ(Entries(editor.CB_RemotePort), (QStringList{"2000", "0"}));
    EXPECT_EQ(editor.CB_RemotePort->currentIndex(), selected);
    EXPECT_TRUE(state.Changed);
  }
}

TEST_F(Editor, LocalPortBelow1024IsRefusedAndRestored) {
  // 1024 and 65535 are the bounds of the valid range and pass; 80 is below and is refused.
  for (int port : {80, 1024, 65535}) {
    Show(XPortRow());
    prompt.Shown.clear();
    editor.SE_Localport->setValue(port);
    // setValue alone reports nothing; the check runs only when the field is left.
    LeaveField(editor.SE_Localport);
    if (port < 1024) {
      EXPECT_EQ(prompt.Shown, std::vector<std::string>{
                                  "Error local port! Valid values are between 1024 and 65535."});
      EXPECT_EQ(editor.SE_Localport->value(), 10001) << "the row's port is back";
    } else {
      EXPECT_TRUE(prompt.Shown.empty()) << port;
      EXPECT_EQ(editor.SE_Localport->value(), port);
    }
  }
}

// With DHCP on neither field is judged on exit; without it each field reports its own message in
// the order left, and in both cases the text is not reset, unlike the port and host name.
TEST_F(Editor, ZeroAddressOrMaskIsReportedOnlyWithoutDhcp) {
  for (bool dhcp : {false, true}) {
    Show(XPortRow().Dhcp(dhcp));
    prompt.Shown.clear();
    editor.ED_IpAdr->setText("0.0.0.0");
    editor.ED_NetMask->setText("0.0.0.0");
    LeaveField(editor.ED_IpAdr);
    LeaveField(editor.ED_NetMask);
    if (dhcp) {
      EXPECT_TRUE(prompt.Shown.empty());
    } else {
      EXPECT_EQ(prompt.Shown,
                (std::vector<std::string>{
                    "Error IP-Address! 0.0.0.0 is NOT a valid address. Please change it!",
                    "Error netmask! 0.0.0.0 is NOT a valid mask. Please change it!"}));
    }
    EXPECT_EQ(editor.ED_IpAdr->text(), "0.0.0.0") << "the value stays";
  }
}

// Allowed: up to 15 of a-z, 0-9, "." and "-", not starting with "-", with surrounding blanks
// ignored; "abc123456789012" is exactly 15 and passes, "abc1234567890123" is 16 and gets the
// length message.
TEST_F(Editor, HostNamesAreCheckedWhenLeft) {
  const std::string illegal = kIllegalName;
  const struct {
    const char* typed;
    std::string message;  // empty: passes
  } cases[] = {
      {"node-1", ""},
      {"a.b-c", ""},
      {"abc123456789012", ""},
      {"  abc  ", ""},
      {"-abc", illegal},
      {"Abc", illegal},
      {"ab c", illegal},
      {"ab_c", illegal},
      {"abc1234567890123",
       "Error hostname! Hostname is only allowed to be max. 15 characters long."},
      // Eight characters of two bytes each: too long by bytes, illegal by characters.
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", illegal},
      {"", "Error hostname! Hostname must not be empty or just blanks."},
      {"   ", "Error hostname! Hostname must not be empty or just blanks."},
      // Only blanks are trimmed: the name is sent as typed, so nothing else may pass unseen.
      {"\t\tabc\t\t", illegal},
      {"abc\n", illegal},
      {"\t", illegal},
  };
  for (const auto& c : cases) {
    // Reloaded each time so the fallback name is "press-7" again, whatever the previous case left.
    Show(WmxRow());
    prompt.Shown.clear();
    editor.ED_HostName->setText(c.typed);
    LeaveField(editor.ED_HostName);
    if (c.message.empty()) {
      EXPECT_TRUE(prompt.Shown.empty()) << c.typed;
      EXPECT_EQ(editor.ED_HostName->text().toStdString(), c.typed) << "kept as typed";
    } else {
      EXPECT_EQ(prompt.Shown, std::vector<std::string>{c.message}) << c.typed;
      // Every refusal restores the row's name, whichever message was given.
      EXPECT_EQ(editor.ED_HostName->text(), "press-7") << c.typed;
    }
  }
}

// Each field with a value its exit check refuses, and what the field holds
// once the check has spoken.
struct TExitCase {
  // Object name, looked up with findChild.
  const char* field;
  // True: the field exists only on the WMX row.
  bool wmx;
  const char* typed;
  std::string message;
  // What the field holds after a refusal: address fields keep the typed text, the port and host
  // name revert to the row's value.
  const char* afterCheck;
};

// Only one cast succeeds per widget; a spin box takes the integer, so "80" becomes 80.
void SetFieldText(QWidget* w, const QString& text) {
  if (auto* spin = qobject_cast<QSpinBox*>(w)) spin->setValue(text.toInt());
  if (auto* line = qobject_cast<QLineEdit*>(w)) line->setText(text);
}

// The address edits are read through the QLineEdit cast, so both kinds of field compare against
// one string column.
QString FieldText(const QWidget* w) {
  if (auto* spin = qobject_cast<const QSpinBox*>(w)) return QString::number(spin->value());
  return qobject_cast<const QLineEdit*>(w)->text();
}

// Four fields times eight reasons, 32 runs; a reason that means focus went to a popup, a menu bar
// or another window is not a leave, since focus is expected to come back to the field.
TEST_F(Editor, ExitChecksRunOnlyWhenTheFocusMovesToAnotherControl) {
  const TExitCase fields[] = {
      {"ED_IpAdr", false, "0.0.0.0",
       "Error IP-Address! 0.0.0.0 is NOT a valid address. Please change it!", "0.0.0.0"},
      {"ED_NetMask", false, "0.0.0.0",
       "Error netmask! 0.0.0.0 is NOT a valid mask. Please change it!", "0.0.0.0"},
      {"SE_Localport", false, "80", "Error local port! Valid values are between 1024 and 65535.",
       "10001"},
      {"ED_HostName", true, "Ab", kIllegalName, "press-7"},
  };
  const struct {
    Qt::FocusReason reason;
    bool leaves;
  } reasons[] = {
      {Qt::TabFocusReason, true},      {Qt::BacktabFocusReason, true},
      {Qt::MouseFocusReason, true},    {Qt::ShortcutFocusReason, true},
      {Qt::OtherFocusReason, true},    {Qt::PopupFocusReason, false},
      {Qt::MenuBarFocusReason, false}, {Qt::ActiveWindowFocusReason, false},
  };
  for (const TExitCase& f : fields) {
    for (const auto& r : reasons) {
      SCOPED_TRACE(std::string(f.field) + " reason " + std::to_string(r.reason));
      Show(f.wmx ? WmxRow() : XPortRow());
      QWidget* w = editor.findChild<QWidget*>(f.field);
      ASSERT_NE(w, nullptr);
      // Set before the clear, so only messages produced by leaving the field are compared.
      SetFieldText(w, f.typed);
      prompt.Shown.clear();
      LeaveField(w, r.reason);
      if (r.leaves) {
        EXPECT_EQ(prompt.Shown, std::vector<std::string>{f.message});
        EXPECT_EQ(FieldText(w).toStdString(), f.afterCheck);
      } else {
        EXPECT_TRUE(prompt.Shown.empty());
        EXPECT_EQ(FieldText(w).toStdString(), f.typed) << "the half-typed value is kept";
      }
    }
  }
}

// A real popup takes focus with the popup reason; when it closes, focus returns to the name and
// "Ab" is still unjudged, then a real Tab is a leave and refuses it.
TEST_F(Editor, AMenuOpenedWhileTypingKeepsTheNameAndTabStillChecksIt) {
  Show(WmxRow());
  ASSERT_TRUE(ShowActive());
  editor.ED_HostName->setFocus(Qt::MouseFocusReason);
  editor.ED_HostName->selectAll();
  QTest::keyClicks(editor.ED_HostName, "Ab");

  QMenu menu(&editor);
  menu.addAction("&Search");
  // popup, not exec, so the test keeps control and can close the menu itself.
  menu.popup(editor.mapToGlobal(QPoint(0, 0)));
  ASSERT_TRUE(PumpUntil([&] { return menu.isVisible(); }));
  menu.close();
  ASSERT_TRUE(PumpUntil([&] { return editor.ED_HostName->hasFocus(); }));
  EXPECT_TRUE(prompt.Shown.empty());
  EXPECT_EQ(editor.ED_HostName->text().toStdString(), "Ab");

  // A real key press, so focus actually moves on, unlike LeaveField.
  QTest::keyClick(editor.ED_HostName, Qt::Key_Tab);
  EXPECT_FALSE(editor.ED_HostName->hasFocus());
  EXPECT_EQ(prompt.Shown, std::vector<std::string>{kIllegalName});
  EXPECT_EQ(editor.ED_HostName->text(), "press-7");
}

// A search that ends while the cursor is in the host name loads an XPort row, which
// hides the field: the user left nothing, so nothing is judged.
TEST_F(Editor, AFieldTheEditorHidesIsNotLeftByTheUser) {
  Show(WmxRow());
  ASSERT_TRUE(ShowActive());
  editor.ED_HostName->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(PumpUntil([&] { return editor.ED_HostName->hasFocus(); }));
  // Loading an XPort row hides the focused name field; its focus loss comes from the editor, not
  // the user, so no message is expected.
  Show(XPortRow());
  EXPECT_TRUE(editor.ED_HostName->isHidden());
  EXPECT_FALSE(editor.ED_HostName->hasFocus());
  EXPECT_TRUE(prompt.Shown.empty());
}

// 65 characters trip the length rule at once, and its real box takes focus from the field; that
// focus loss must not run the exit check too, so exactly one message is expected.
TEST_F(Editor, PastingAnOverlongHostNameGivesOneMessage) {
  Show(WmxRow());
  ASSERT_TRUE(ShowActive());
  editor.ED_HostName->setFocus(Qt::MouseFocusReason);
  editor.ED_HostName->selectAll();
  // A real modal box, so the focus change happens as it does in the program.
  prompt.ShowsBox = true;
  // One character over the limit.
  QGuiApplication::clipboard()->setText(QString(65, 'a'));
  QTest::keySequence(editor.ED_HostName, QKeySequence::Paste);
  EXPECT_EQ(prompt.Shown, std::vector<std::string>{kNameTooLong});
  EXPECT_TRUE(prompt.BoxTookFocus);
  EXPECT_EQ(editor.ED_HostName->text(), "press-7");
}

// The limit is counted in characters, not UTF-16 units, and applies on each text change without
// leaving the field.
TEST_F(Editor, HostNameOver64CharactersIsResetAtOnce) {
  Show(WmxRow());
  editor.ED_HostName->setText(QString(64, 'a'));
  EXPECT_TRUE(prompt.Shown.empty());
  // 64 characters beyond the first plane are 128 UTF-16 units, and still 64 characters.
  editor.ED_HostName->setText(QString::fromUtf16(u"\U0001D11E").repeated(64));
  EXPECT_TRUE(prompt.Shown.empty());
  editor.ED_HostName->setText(QString(65, 'a'));
  EXPECT_EQ(prompt.Shown,
            std::vector<std::string>{"Hostname too long, only 64 characters "
                                     "allowed!\rHostname is reset to initial value."});
  EXPECT_EQ(editor.ED_HostName->text(), "press-7");
}

// Only a whole address is one: a part not typed is never read as 0.
TEST_F(Editor, AddressFieldsHoldAnAddressOnlyWhenItIsWhole) {
  const struct {
    const char* text;
    std::optional<devices::TOctets> address;
  } cases[] = {{"192.168.1.20", devices::TOctets{192, 168, 1, 20}},
               {"", std::nullopt},
               {"10.1", std::nullopt},
               {"10..3.", std::nullopt},
               {"192.168.1.", std::nullopt},
               {"999.1.1.1", std::nullopt}};
  for (const auto& c : cases) {
    editor.ED_Gateway->setText(c.text);
    EXPECT_EQ(editor.AddressText(devices::TAddressField::Gateway), c.text);
    EXPECT_EQ(editor.Address(devices::TAddressField::Gateway), c.address) << c.text;
  }
}

// A row value that is no address is shown as such and not put into the field.
TEST_F(Editor, ARowValueThatIsNoAddressIsShownAsReported) {
  const struct {
    const char* value;
    const char* text;
    const char* placeholder;
  } cases[] = {{"255", "", "(not an address: 255)"},
               {"192.168.77.300", "", "(not an address: 192.168.77.300)"},
               {"fe80::1", "", "(not an address: fe80::1)"},
               {"255.255.255.0", "255.255.255.0", ""}};
  // A value that is not a dotted quad leaves the field empty and only names it in the placeholder;
  // ReportedNonAddress then returns that raw value, and "" once a real address is shown.
  for (const auto& c : cases) {
    Show(WmxRow().Netmask(c.value));
    EXPECT_EQ(editor.ED_NetMask->text().toStdString(), c.text) << c.value;
    EXPECT_EQ(editor.ED_NetMask->placeholderText().toStdString(), c.placeholder) << c.value;
    EXPECT_EQ(editor.ReportedNonAddress(devices::TAddressField::NetMask),
              std::string(c.text).empty() ? c.value : "");
  }
  // A protocol the list does not have: none chosen, its number shown.
  Show(WmxRow().EthProtocol(7));
  // isVisibleTo, because the editor window itself is not shown in this test.
  EXPECT_TRUE(editor.CB_ethProtocol->isVisibleTo(&editor));
  EXPECT_EQ(editor.EthProtocolIndex(), -1);
  EXPECT_EQ(editor.CB_ethProtocol->placeholderText().toStdString(), "(not a protocol: 7)");
}

// Typing an octet above 255 is refused keystroke by keystroke, so the text
// left in a field is the address the update sequences write.
struct TTypedAddress {
  const char* typed;
  const char* shown;
};
const TTypedAddress kTypedAddresses[] = {
    {"192.168.1.256", "192.168.1.25"}, {"300.1.2.3", "30.1.2.3"},
    {"10.0.260.1", "10.0.26.1"},       {"255.255.255.255", "255.255.255.255"},
    {"249.199.99.9", "249.199.99.9"},  {"1.2.3.4.5", "1.2.3.45"},
};

TEST_F(Editor, TypedAddressesShowWhatIsWritten) {
  Show(XPortRow());
  const std::pair<devices::TAddressField, TIpAddressEdit*> fields[] = {
      {devices::TAddressField::IpAdr, editor.ED_IpAdr},
      {devices::TAddressField::NetMask, editor.ED_NetMask},
      {devices::TAddressField::Gateway, editor.ED_Gateway},
      {devices::TAddressField::RemoteHost, editor.ED_RemoteHost}};
  // The same typing cases run on all four address edits, whose fields must agree with the editor's
  // AddressText and Address lookups.
  for (const auto& [field, edit] : fields) {
    for (const TTypedAddress& c : kTypedAddresses) {
      SCOPED_TRACE(edit->objectName().toStdString() + " " + c.typed);
      // Cleared so the keystrokes start from empty rather than after the row's address.
      edit->clear();
      QTest::keyClicks(edit, c.typed);
      EXPECT_EQ(edit->text().toStdString(), c.shown);
      EXPECT_EQ(editor.AddressText(field), c.shown);
      EXPECT_EQ(editor.Address(field), devices::ParseAddress(c.shown));
      EXPECT_TRUE(editor.Address(field).has_value());
    }
  }
}

struct TApplyCase {
  const char* name;
  TRowBuilder row;
  std::function<void(TParameterEditor&)> edit;
  // The answers the scripted prompt gives to questions, in order; each case lists just the answers
  // its path reaches.
  std::deque<bool> answers;
  std::vector<std::string> shown;
  int update;    // UpdateZustand afterwards
  int bcUpdate;  // BCUpdateZustand afterwards
};

// XPort confirmed sets UpdateZustand to 1, WMX confirmed sets BCUpdateZustand to 1; a refusal or a
// cancel leaves both 0.
TEST_F(Editor, ApplyTakesEachPathWithItsPromptsInOrder) {
  // Address and MAC come from the row; with DHCP on, "DHCP" replaces the new address.
  const std::string confirm =
      "Apply new Network configuration to 10.0.0.5 (00-1A-2B-3C-4D-5E)\n\rNew IP-Address: 10.0.0.5";
  const std::string confirmDhcp =
      "Apply new Network configuration to 10.0.0.5 (00-1A-2B-3C-4D-5E)\n\rNew IP-Address: DHCP";
  const TRowBuilder xport = XPortRow();
  const TRowBuilder unreachable = XPortRow().State("Unreachable");
  const TRowBuilder wmx = WmxRow();
  const TRowBuilder wmxUnreachable = WmxRow().State("Unreachable");
  // Padded type " ABC " with name "WMX-Abc" reaches the M4 question; declining keeps the name,
  // which then fails the name rules for its upper case.
  const TRowBuilder wmxAbc = WmxRow().Type(" ABC ").Hostname("WMX-Abc");
  // The M4 question comes whatever the case of the name; kept, the mixed-case name is refused,
  // while the lower-case one passes to the confirmation.
  const TRowBuilder panel = WmxRow().Hostname("wmx-PaNeL");
  const TRowBuilder dhcp = XPortRow().Dhcp(true);
  // A non-zero remote host brings the M2 question on an XPort row and, with protocol index 1, the
  // M3 question on a WMX row.
  auto setRemote = [](TParameterEditor& e) { e.ED_RemoteHost->setText("10.0.0.99"); };
  auto zeroIp = [](TParameterEditor& e) { e.ED_IpAdr->setText("0.0.0.0"); };
  // An unreachable XPort is refused before "10.0" is judged, but an unreachable WMX still goes
  // through; protocol index 2 without a remote host is refused with M1 and asks nothing.
  const TApplyCase cases[] = {
      {"zero address", xport, zeroIp, {}, {devices::kApplyZeroAddress}, 0, 0},
      {"zero address with DHCP",
       dhcp,
       [](TParameterEditor& e) { e.ED_NetMask->setText("0.0.0.0"); },
       {true},
       {confirmDhcp},
       1,
       0},
      {"xport", xport, nullptr, {true}, {confirm}, 1, 0},
      {"xport, cancelled", xport, nullptr, {false}, {confirm}, 0, 0},
      {"xport unreachable, before any field is judged",
       unreachable,
       [](TParameterEditor& e) { e.ED_IpAdr->setText("10.0"); },
       {true},
       {devices::kApplyUnreachable},
       0,
       0},
      {"cancel on M2 ends at once", xport, setRemote, {false}, {devices::kApplyM2}, 0, 0},
      {"tcp client without remote host",
       wmx,
       [](TParameterEditor& e) { e.CB_ethProtocol->setCurrentIndex(2); },
       {},
       {devices::kApplyM1},
       0,
       0},
      {"cancel on M3 ends at once",
       wmx,
       [&](TParameterEditor& e) {
         e.CB_ethProtocol->setCurrentIndex(1);
         setRemote(e);
       },
       {false},
       {devices::kApplyM3},
       0,
       0},
      {"wmx unreachable can be applied", wmxUnreachable, nullptr, {true}, {confirm}, 0, 1},
      {"default name, OK", wmxAbc, nullptr, {true, true}, {devices::kApplyM4, confirm}, 0, 1},
      {"default name kept breaks the name rules",
       wmxAbc,
       nullptr,
       {false, true},
       {devices::kApplyM4, devices::kHostNameIllegal},
       0,
       0},
      {"panel name in any case",
       panel,
       nullptr,
       {false, false},
       {devices::kApplyM4, devices::kHostNameIllegal},
       0,
       0},
      {"lower-case panel name kept",
       WmxRow().Hostname("wmx-panel"),
       nullptr,
       {false, true},
       {devices::kApplyM4, confirm},
       0,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Show(c.row);
    if (c.edit) c.edit(editor);
    // Set true before each run so the check after Apply proves Apply leaves it; the counters are
    // zeroed so every case's expected values are its own.
    state.Changed = true;
    state.UpdateZustand = 0;
    state.BCUpdateZustand = 0;
    prompt.Shown.clear();
    prompt.Answers = c.answers;
    const std::string ipBefore = editor.ED_IpAdr->text().toStdString();
    Apply();
    EXPECT_EQ(prompt.Shown, c.shown);
    EXPECT_EQ(state.UpdateZustand, c.update);
    EXPECT_EQ(state.BCUpdateZustand, c.bcUpdate);
    EXPECT_TRUE(state.Changed) << "Apply never clears it";
    // On every path, refusals included, Apply leaves the IP text as it was.
    EXPECT_EQ(editor.ED_IpAdr->text().toStdString(), ipBefore);
  }
}

// Apply runs every field's check before it asks anything, and stops at the
// first refusal with that field's message; nothing is started.
TEST_F(Editor, ApplyRefusesAnyFieldThatFailsItsCheck) {
  using devices::TEditorField;
  // The pointer-to-member picks which address edit gets the text, so one helper builds the edit
  // for any of the four fields.
  auto typed = [](TIpAddressEdit* TParameterEditor::*field, const char* text) {
    return [=](TParameterEditor& e) { (e.*field)->setText(text); };
  };
  const struct {
    const char* name;
    TRowBuilder row;
    std::function<void(TParameterEditor&)> edit;
    std::string shown;
  } cases[] = {
      {"partly typed address", XPortRow(), typed(&TParameterEditor::ED_IpAdr, "192.168"),
       "IP-Address: \"192.168\" is not a complete address. Please enter four numbers from 0 to "
       "255, separated by points!"},
      {"empty gateway", XPortRow(), typed(&TParameterEditor::ED_Gateway, ""),
       "Gateway: no address given. Please enter one!"},
      {"reported netmask not replaced", WmxRow().Netmask("255"), nullptr,
       "Netmask: the controller reported \"255\", which is not an address. Please enter the "
       "address to write!"},
      {"netmask with a gap", WmxRow(), typed(&TParameterEditor::ED_NetMask, "255.0.255.0"),
       devices::kInvalidNetmask},
      {"loopback", XPortRow(), typed(&TParameterEditor::ED_IpAdr, "127.0.0.1"),
       "IP-Address: 127.0.0.1 is a loopback address. Please change it!"},
      {"the PC's own", XPortRow(), typed(&TParameterEditor::ED_IpAdr, "10.0.0.2"),
       "IP-Address: 10.0.0.2 is this PC's own address. Please change it!"},
      {"subnet broadcast", WmxRow(), typed(&TParameterEditor::ED_IpAdr, "10.0.0.255"),
       "IP-Address: 10.0.0.255 is the broadcast address of its subnet (netmask 255.255.255.0). "
       "Please change it!"},
      {"gateway at the network address", XPortRow(),
       typed(&TParameterEditor::ED_Gateway, "10.0.0.0"),
       "Gateway: 10.0.0.0 is the network address of its subnet (netmask 255.255.255.0). Please "
       "change it!"},
      {"multicast remote host", WmxRow(), typed(&TParameterEditor::ED_RemoteHost, "224.0.0.1"),
       "Remote Host: 224.0.0.1 is a multicast address. Please change it!"},
      {"local port", XPortRow(), [](TParameterEditor& e) { e.SE_Localport->setValue(80); },
       devices::kLocalPortRange},
      {"host name", WmxRow(), [](TParameterEditor& e) { e.ED_HostName->setText("Bad Name_#"); },
       devices::kHostNameIllegal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Show(c.row);
    if (c.edit) c.edit(editor);
    state.UpdateZustand = 0;
    state.BCUpdateZustand = 0;
    prompt.Shown.clear();
    // Three yes answers, so any question reached would be answered; expecting only the refusal
    // proves none was asked.
    prompt.Answers = {true, true, true};
    Apply();
    EXPECT_EQ(prompt.Shown, std::vector<std::string>{c.shown});
    // Neither update was started.
    EXPECT_EQ(state.UpdateZustand + state.BCUpdateZustand, 0);
  }
}

// The field shows what is sent: a suggestion taken but then not sent goes back.
TEST_F(Editor, AcceptedSuggestionStaysOnlyWhenItIsSent) {
  // The "ABC" type reaches the M4 question; the suggestion taken on yes is "wm-" followed by the
  // MAC's hex digits in lower case without dashes, here "wm-001a2b3c4d5e".
  const TRowBuilder r = WmxRow().Type("ABC").Hostname("WMX-Abc");
  const struct {
    std::deque<bool> answers;
    const char* name;
    int bcUpdate;
  } cases[] = {{{true, true}, "wm-001a2b3c4d5e", 1}, {{true, false}, "WMX-Abc", 0}};
  for (const auto& c : cases) {
    Show(r);
    state.BCUpdateZustand = 0;
    prompt.Answers = c.answers;
    Apply();
    EXPECT_EQ(editor.ED_HostName->text().toStdString(), c.name);
    EXPECT_EQ(state.BCUpdateZustand, c.bcUpdate);
  }
}

}  // namespace
}  // namespace trelvix::gui
