/*
 * Builds the SPWF settings page and moves values between its controls and the driver's stores. The
 * constructor makes one control per kControls entry, plus a caption label where the entry names
 * one; InitPage fills the lists, each with a blank first item that means nothing is chosen.
 * ShowPage copies the read store into the controls, turning its Windows-1251 text into UTF-8 and
 * its codes and numbers into list positions. CollectPage goes the other way, converting to
 * Windows-1251, filling gaps with defaults and handing every write entry to the driver at once.
 * LockPage and UnlockPage switch the editable controls off and on around operations.
 */
#include "modules/spwf/SpwfPage.h"

#include "app/MainForm.h"
#include "ui/Host.h"
#include "ui/Text.h"

namespace modules::spwf {

namespace {

// What a write sends when the page leaves it open.
constexpr std::string_view kDefaultSsid = "YVwbqr";
constexpr std::string_view kDefaultChannel = "6";
constexpr std::string_view kUnsetAddress = "0.0.0.0";
constexpr std::string_view kDefaultStaticAddress = "192.168.0.50";
constexpr std::string_view kDefaultStaticMask = "255.255.255.0";
constexpr std::string_view kDefaultStaticGateway = "192.168.0.1";
// This is the highest list position CollectPage accepts as a channel number; any other position
// writes the default channel.
constexpr int kChannelListLast = 14;

// The maker's network.
constexpr std::string_view kMakerSsid = "zelpo-k";

// The controls an operator edits, locked during operations.
constexpr SpwfControl kEditors[] = {
    SPWF_MacAddress,      SPWF_SSID,      SPWF_NetWorkType,           SPWF_AP_FreqChannel,
    SPWF_Addressing,      SPWF_Privacy_Mode, SPWF_Auth_type,          SPWF_Password,
    SPWF_NetWorkAddress_Static, SPWF_NetWorkMask_Static, SPWF_Gateway_Static,
};

// Kinds other than edit and list, unknown ones included, become a white value label.
std::unique_ptr<ui::Control> MakeControl(const ControlSpec& spec) {
  const std::string name(spec.name);
  const std::string hint(spec.hint);
  switch (spec.kind) {
    case ControlKind::kEdit: return std::make_unique<ui::Edit>(name, "", hint);
    case ControlKind::kList: return std::make_unique<ui::ComboBox>(name, "", hint);
    case ControlKind::kValue:
    default: {
      auto label = std::make_unique<ui::Label>(name, "", hint);
      label->set_colour(ui::colour::White);
      return label;
    }
  }
}

// A read number: its decimal digits, 0 when it has none.
long ReadNumber(const std::string& text) {
  std::string digits;
  for (const char ch : text) {
    // Digits are gathered from anywhere in the text and everything else is skipped, so "1-3" reads
    // as 13; keeping nine digits at most holds std::stol within the range of a long.
    if (ch >= '0' && ch <= '9' && digits.size() < 9) digits += ch;
  }
  return digits.empty() ? 0 : std::stol(digits);
}

// Only ASCII letters change, so Windows-1251 bytes above 127 keep their case.
std::string UpperAscii(std::string text) {
  for (char& ch : text) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return text;
}

bool CarriesLineBreak(std::string_view text) {
  // The explicit length 3 is needed to put the NUL in the set: a view built from the literal alone
  // would stop at it and test only CR and LF.
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

std::string ChannelCaption(int channel) {
  // The frequency grows by 5 MHz per channel from 2407: channel 1 gives 2412 and channel 6 gives
  // 2437.
  return "№" + std::to_string(channel) + ": " + std::to_string(2407 + 5 * channel) + " МГц";
}

SpwfPage::SpwfPage(app::MainForm& form, SpwfDriver& driver) : form_(form), driver_(driver) {
  for (std::size_t i = 0; i < kControlCount; ++i) {
    const ControlSpec& spec = kControls[i];
    controls_[i] = MakeControl(spec);
    // Controls without a caption label keep a null labels_ entry, which Layout passes on
    // unchanged.
    if (!spec.label.empty()) {
      labels_[i] = std::make_unique<ui::Label>(std::string(spec.label), std::string(spec.caption));
      labels_[i]->set_colour(ui::colour::Yellow);
    }
  }
  edit(SPWF_Password).set_password_char(U'*');
}

ui::Edit& SpwfPage::edit(SpwfControl control) {
  // at throws for an index outside controls_, and the reference dynamic_cast throws std::bad_cast
  // when the control is of another kind, so each accessor must match the kind its kControls entry
  // gives.
  return dynamic_cast<ui::Edit&>(*controls_.at(control));
}
ui::ComboBox& SpwfPage::list(SpwfControl control) {
  return dynamic_cast<ui::ComboBox&>(*controls_.at(control));
}
ui::Label& SpwfPage::value(SpwfControl control) {
  return dynamic_cast<ui::Label&>(*controls_.at(control));
}

void SpwfPage::FillList(SpwfControl control, std::span<const ListItem> items) {
  ui::ComboBox& box = list(control);
  box.clear_items();
  // The blank first item shifts every list: items[i] sits at position i + 1, and position 0 means
  // nothing is chosen.
  box.add_item("");
  for (const ListItem& item : items) box.add_item(std::string(item.caption));
  box.set_selected(0);
}

void SpwfPage::InitPage() {
  FillList(SPWF_NetWorkType, kNetWorkTypeItems);
  FillList(SPWF_Addressing, kAddressingItems);
  FillList(SPWF_Privacy_Mode, kPrivacyModeItems);
  FillList(SPWF_Auth_type, kAuthTypeItems);
  ui::ComboBox& channels = list(SPWF_AP_FreqChannel);
  channels.clear_items();
  channels.add_item("");
  for (int n = 1; n <= kChannelsOffered; ++n) channels.add_item(ChannelCaption(n));
  channels.set_selected(0);
}

void SpwfPage::ClearPage() {
  for (const SpwfControl control : {SPWF_MacAddress, SPWF_SSID, SPWF_Password,
                                    SPWF_NetWorkAddress_Static, SPWF_NetWorkMask_Static,
                                    SPWF_Gateway_Static}) {
    edit(control).set_text("");
  }
  for (const SpwfControl control : {SPWF_Model, SPWF_Serial, SPWF_NetWorkAddress_Current,
                                    SPWF_NetWorkMask_Current, SPWF_Gateway_Current}) {
    value(control).set_text("");
  }
  // The addressing list keeps what it showed.
  for (const SpwfControl control :
       {SPWF_NetWorkType, SPWF_AP_FreqChannel, SPWF_Privacy_Mode, SPWF_Auth_type}) {
    list(control).set_selected(0);
  }
}

void SpwfPage::ShowText(SpwfControl control, std::size_t read_index) {
  // The read store holds Windows-1251 bytes, while the controls take UTF-8.
  controls_.at(control)->set_text(
      ui::text::cp1251_to_utf8(driver_.ReadValuesStore().at(read_index)));
}

void SpwfPage::SelectByCode(SpwfControl control, std::span<const ListItem> items,
                            const std::string& code) {
  ui::ComboBox& box = list(control);
  box.set_selected(0);
  // Only the read code is upper-cased, so an item matches only when its own code is written in
  // upper case; with several matches the last one wins, and with none the list stays blank.
  const std::string wanted = UpperAscii(code);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].code == wanted) box.set_selected(static_cast<int>(i + 1));
  }
}

void SpwfPage::SelectByNumber(SpwfControl control, const std::string& text) {
  ui::ComboBox& box = list(control);
  box.set_selected(0);
  // The number n selects position n + 1, that is items[n], so "2" selects the third entry. A read
  // with no digits counts as 0 and selects the first real item, while a number past the end leaves
  // the list blank.
  const long number = ReadNumber(text);
  if (number >= 0 && number + 1 < static_cast<long>(box.items().size())) {
    box.set_selected(static_cast<int>(number + 1));
  }
}

void SpwfPage::ShowPage() {
  ShowText(SPWF_MacAddress, kMacAddress);
  ShowText(SPWF_SSID, kSsid);
  ShowText(SPWF_Model, kModel);
  ShowText(SPWF_Serial, kSerial);
  ShowText(SPWF_NetWorkAddress_Static, kStaticAddress);
  ShowText(SPWF_NetWorkMask_Static, kStaticMask);
  ShowText(SPWF_Gateway_Static, kStaticGateway);
  ShowText(SPWF_NetWorkAddress_Current, kCurrentAddress);
  ShowText(SPWF_NetWorkMask_Current, kCurrentMask);
  ShowText(SPWF_Gateway_Current, kCurrentGateway);

  const ReadValues& read = driver_.ReadValuesStore();
  SelectByCode(SPWF_NetWorkType, kNetWorkTypeItems, read[kNetworkMode]);
  ui::ComboBox& channels = list(SPWF_AP_FreqChannel);
  channels.set_selected(0);
  for (int n = 1; n <= kChannelsOffered; ++n) {
    // The channel is matched as exact text, so a reply such as "06" leaves the list blank.
    if (read[kChannel] == std::to_string(n)) channels.set_selected(n);
  }
  SelectByNumber(SPWF_Addressing, read[kDhcpServer]);
  SelectByNumber(SPWF_Privacy_Mode, read[kPrivacyMode]);
  SelectByNumber(SPWF_Auth_type, read[kAuthType]);
}

void SpwfPage::SetEditorsEnabled(bool enabled) {
  for (const SpwfControl control : kEditors) controls_.at(control)->set_enabled(enabled);
}

void SpwfPage::LockPage() { SetEditorsEnabled(false); }

void SpwfPage::UnlockPage() { SetEditorsEnabled(true); }

void SpwfPage::PresetPage() {
  // Apart from the password field, only the read store changes here; the other controls show these
  // presets only once ShowPage copies the store into them.
  driver_.SetReadValue(kSsid, std::string(kMakerSsid));
  driver_.SetReadValue(kNetworkMode, "1");     // Station
  driver_.SetReadValue(kDhcpServer, "1");      // DHCP
  driver_.SetReadValue(kPrivacyMode, "2");     // WPA / WPA2 Personal
  driver_.SetReadValue(kAuthType, "0");        // OpenSystem
  ui::Edit& password = edit(SPWF_Password);
  const auto& pass_phrase = form_.presets().MakerNetworkPassPhrase;
  // Without a pass phrase preset the field is emptied and turned red.
  password.set_text(pass_phrase.value_or(""));
  // Without the presets file the operator has to type it.
  password.set_colour(pass_phrase ? ui::colour::Default : ui::colour::Red);
}

std::optional<std::string> SpwfPage::LineText(SpwfControl control) {
  ui::Edit& field = edit(control);
  // A value runs to the end of its line: a line break would end it early, and the wire
  // carries Windows-1251 only.
  std::optional<std::string> bytes;
  // A text with a line break is refused before conversion, and a text the conversion cannot carry
  // is refused the same way.
  if (!CarriesLineBreak(field.text())) bytes = ui::text::utf8_to_cp1251(field.text());
  if (!bytes) {
    // A refused field turns red and the host beeps; an accepted field gets its default colour
    // back, which clears the red of an earlier try.
    field.set_colour(ui::colour::Red);
    form_.host().beep();
    return std::nullopt;
  }
  field.set_colour(ui::colour::Default);
  return bytes;
}

void SpwfPage::CollectPage() {
  std::array<WriteValue, kWriteCount> values{};
  const auto put = [&](WriteEntry entry, std::optional<std::string> text) {
    // A refused text disables its entry with an empty value, so the write skips that entry.
    values[entry] = text ? WriteValue{std::move(*text), true} : WriteValue{"", false};
  };
  const auto item = [&](SpwfControl control) { return list(control).selected(); };

  std::optional<std::string> ssid = LineText(SPWF_SSID);
  // An empty SSID falls back to the SSID last read, then to the default; a refused SSID stays
  // refused.
  if (ssid && ssid->empty()) ssid = driver_.ReadValuesStore()[kSsid];
  if (ssid && ssid->empty()) ssid = std::string(kDefaultSsid);
  put(kWriteSsid, std::move(ssid));

  // Positions 1 and 2 write mode "1", position 3 writes "2" and position 4 writes "3"; element 0
  // is never used, because the blank position falls to "1" like any other position outside 1 to 4.
  static constexpr std::array<std::string_view, 5> kModeByItem{"1", "1", "1", "2", "3"};
  const int mode = item(SPWF_NetWorkType);
  put(kWriteNetworkMode, std::string(mode >= 1 && mode <= 4 ? kModeByItem[mode] : "1"));

  put(kWritePassPhrase, LineText(SPWF_Password));

  const bool fixed = item(SPWF_Addressing) == 1;  // "Static"
  put(kWriteDhcpServer, std::string(fixed ? "0" : "1"));
  // DHCP kept as the module held it ("1" or "2" are both on), so an unchanged page
  // writes back what it read.
  const std::string& read_client = driver_.ReadValuesStore()[kDhcpClient];
  const bool client_on = read_client == "1" || read_client == "2";
  put(kWriteDhcpClient, std::string(fixed ? "0" : client_on ? read_client : "2"));

  const int privacy = item(SPWF_Privacy_Mode);
  // Privacy position p writes p - 1, so position 3 writes "2", and a blank or unknown position
  // writes "0"; in the authentication list only position 2 writes "1".
  put(kWritePrivacyMode, std::to_string(privacy >= 1 && privacy <= 4 ? privacy - 1 : 0));
  put(kWriteAuthType, std::string(item(SPWF_Auth_type) == 2 ? "1" : "0"));

  const auto address = [&](SpwfControl control, std::string_view fallback) {
    std::optional<std::string> text = LineText(control);
    if (text && (text->empty() || *text == kUnsetAddress)) text = std::string(fallback);
    return text;
  };
  put(kWriteStaticAddress, address(SPWF_NetWorkAddress_Static, kDefaultStaticAddress));
  put(kWriteStaticMask, address(SPWF_NetWorkMask_Static, kDefaultStaticMask));
  put(kWriteStaticGateway, address(SPWF_Gateway_Static, kDefaultStaticGateway));

  const int channel = item(SPWF_AP_FreqChannel);
  // A list position equals the channel number, because position n holds channel n after the blank
  // item.
  put(kWriteChannel, channel >= 1 && channel <= kChannelListLast ? std::to_string(channel)
                                                                  : std::string(kDefaultChannel));

  // The driver's write store is replaced only after every control has been read, and every entry
  // is replaced, disabled ones included.
  for (std::size_t entry = 0; entry < kWriteCount; ++entry) {
    driver_.SetWriteValue(entry, std::move(values[entry]));
  }
}

ui::PageLayout SpwfPage::Layout() {
  ui::PageLayout layout;
  layout.groups.resize(2);
  for (std::size_t i = 0; i < kControlCount; ++i) {
    // column picks the group, and any column other than 0 or 1 makes at throw.
    auto& group = layout.groups.at(static_cast<std::size_t>(kControls[i].column));
    // A value without a caption label is captioned with what it is.
    std::string caption_text = kControls[i].label.empty() ? std::string(kControls[i].hint) + ":" : "";
    group.rows.push_back({labels_[i].get(), controls_[i].get(), std::move(caption_text)});
  }
  return layout;
}

}  // namespace modules::spwf
