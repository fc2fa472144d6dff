#pragma once

// The NINA-W dialogue as data: the lines a read sends with the reply key and the way each
// value is cut from the replies, and the lines a write may send. The dialogue code walks
// these tables; a row's index is also its slot (R0-R35) or write row (0-25).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace modules::ninaw {

// Where a value starts after its reply key, and where it stops.
enum class Cut : std::uint8_t {
  Quoted,              // between the first pair of double quotes after the key
  RestOfLine,          // right after the key (which ends in its colon)
  AfterFirstComma,     // after the first comma that follows the key
  AfterSecondComma,    // the key holds one comma already: after the next one
  PortField,           // "<type>,<port>,": the port, after the comma, a type and its comma
  SecondLineAfterKey,  // the key is an echoed command: the line after its second line feed
};

struct ReadRow {
  std::string_view line;  // sent with "\r\n" added
  std::string_view key;   // searched without regard to letter case
  Cut cut;
};

inline constexpr std::size_t kReadRowCount = 36;
// The first rows ask for the module's identity (maker, model, firmware, serial number):
// their answers carry no key of their own.
inline constexpr std::size_t kIdentityRowCount = 4;

inline constexpr std::array<ReadRow, kReadRowCount> kReadRows{{
    {.line = "AT+GMI", .key = "+GMI", .cut = Cut::Quoted},
    {.line = "AT+GMM", .key = "+GMM", .cut = Cut::Quoted},
    {.line = "AT+GMR", .key = "+GMR", .cut = Cut::Quoted},
    {.line = "AT+GSN", .key = "+GSN", .cut = Cut::Quoted},
    {.line = "AT+UMLA=2", .key = "UMLA:", .cut = Cut::RestOfLine},
    {.line = "AT+UDSC=1", .key = "UDSC:", .cut = Cut::PortField},
    {.line = "AT+UNHN?", .key = "UNHN:", .cut = Cut::Quoted},
    {.line = "AT+UDCFG=2", .key = "UDCFG:", .cut = Cut::AfterFirstComma},
    {.line = "AT+UWSSTAT=0", .key = "WSSTAT:0", .cut = Cut::Quoted},
    {.line = "AT+UWSSTAT=1", .key = "WSSTAT:1", .cut = Cut::AfterFirstComma},
    {.line = "AT+UWSSTAT=2", .key = "WSSTAT:2", .cut = Cut::AfterFirstComma},
    {.line = "AT+UWSSTAT=3", .key = "WSSTAT:3", .cut = Cut::AfterFirstComma},
    {.line = "AT+UNSTAT=0,1", .key = "NSTAT:0,1", .cut = Cut::AfterSecondComma},
    {.line = "AT+UNSTAT=0,2", .key = "NSTAT:0,2", .cut = Cut::AfterSecondComma},
    {.line = "AT+UNSTAT=0,101", .key = "NSTAT:0,101", .cut = Cut::AfterSecondComma},
    {.line = "AT+UNSTAT=0,102", .key = "NSTAT:0,102", .cut = Cut::AfterSecondComma},
    {.line = "AT+UNSTAT=0,103", .key = "NSTAT:0,103", .cut = Cut::AfterSecondComma},
    {.line = "AT+UWSCA=0,4", .key = "+UWSCA=0,4", .cut = Cut::SecondLineAfterKey},
    {.line = "AT+UWSCA=0,2", .key = "+UWSCA=0,2", .cut = Cut::SecondLineAfterKey},
    {.line = "AT+UWSC=0,0", .key = "UWSC:0,0", .cut = Cut::AfterSecondComma},
    {.line = "AT+UWSC=0,2", .key = "UWSC:0,2", .cut = Cut::Quoted},
    {.line = "AT+UWSC=0,5", .key = "UWSC:0,5", .cut = Cut::AfterSecondComma},
    {.line = "AT+UWSC=0,100", .key = "UWSC:0,100", .cut = Cut::AfterSecondComma},
    {.line = "AT+UWSC=0,101", .key = "UWSC:0,101", .cut = Cut::AfterSecondComma},
    {.line = "AT+UWSC=0,102", .key = "UWSC:0,102", .cut = Cut::AfterSecondComma},
    {.line = "AT+UWSC=0,103", .key = "UWSC:0,103", .cut = Cut::AfterSecondComma},
    {.line = "AT+UWAPCA=0,4", .key = "+UWAPCA=0,4", .cut = Cut::SecondLineAfterKey},
    {.line = "AT+UWAPCA=0,2", .key = "+UWAPCA=0,2", .cut = Cut::SecondLineAfterKey},
    {.line = "AT+UWAPC=0,0", .key = "UWAPC:0,0", .cut = Cut::AfterSecondComma},
    {.line = "AT+UWAPC=0,2", .key = "UWAPC:0,2", .cut = Cut::Quoted},
    {.line = "AT+UWAPC=0,4", .key = "UWAPC:0,4", .cut = Cut::AfterSecondComma},
    {.line = "AT+UWAPC=0,5", .key = "UWAPC:0,5", .cut = Cut::AfterSecondComma},
    {.line = "AT+UWAPC=0,101", .key = "UWAPC:0,101", .cut = Cut::AfterSecondComma},
    {.line = "AT+UWAPC=0,102", .key = "UWAPC:0,102", .cut = Cut::AfterSecondComma},
    {.line = "AT+UWAPC=0,103", .key = "UWAPC:0,103", .cut = Cut::AfterSecondComma},
    {.line = "AT+UWAPC=0,106", .key = "UWAPC:0,106", .cut = Cut::AfterSecondComma},
}};

// Slots the page uses, by their meaning.
namespace slot {
inline constexpr std::size_t Maker = 0, Model = 1, Firmware = 2, MacAddress = 4, TcpPort = 5, TcpLinks = 7,
                             StationAddress = 14, StationMask = 15, StationGateway = 16,
                             StationActive = 19, StationSsid = 20, StationAuthentication = 21,
                             StationIpv4Mode = 22, ApActive = 28, ApSsid = 29, ApChannel = 30,
                             ApSecurity = 31, ApAddress = 32, ApDhcpServer = 35;
}
// The extra values: the access point's security split in two, and the pass phrases,
// which no reply carries.
namespace extra {
inline constexpr std::size_t ApEncryption = 0, ApAuthentication = 1, StationPassPhrase = 2,
                             ApPassPhrase = 3;
}

// The row whose value is split into the access point's encryption and authentication.
inline constexpr std::size_t kApSecurityRow = slot::ApSecurity;

struct WriteRowSpec {
  std::string_view command;
  std::string_view argument;
  bool enabled;  // until the page first fills the table
};

inline constexpr std::size_t kWriteRowCount = 26;

inline constexpr std::array<WriteRowSpec, kWriteRowCount> kWriteRows{{
    {.command = "AT&D", .argument = "0", .enabled = true},
    {.command = "AT&S", .argument = "2", .enabled = true},
    {.command = "AT+UMSM=", .argument = "1", .enabled = true},
    {.command = "AT+UNHN=", .argument = "\"Zelpo_K\"", .enabled = false},
    {.command = "AT+UDSC=", .argument = "0,0", .enabled = false},
    {.command = "AT+UDSC=", .argument = "1,0", .enabled = true},
    {.command = "AT+UDSC=", .argument = "1,1,9750,0", .enabled = true},
    {.command = "AT+UDCFG=", .argument = "2", .enabled = true},
    {.command = "AT+UWSCA=", .argument = "0,4", .enabled = true},
    {.command = "AT+UWSC=", .argument = "0,0", .enabled = true},
    {.command = "AT+UWSC=", .argument = "0,2", .enabled = true},
    {.command = "AT+UWSC=", .argument = "0,5", .enabled = true},
    {.command = "AT+UWSC=", .argument = "0,8", .enabled = true},
    {.command = "AT+UWSC=", .argument = "0,100", .enabled = true},
    {.command = "AT+UWSC=", .argument = "0,101", .enabled = true},
    {.command = "AT+UWSC=", .argument = "0,102", .enabled = true},
    {.command = "AT+UWSC=", .argument = "0,103", .enabled = true},
    {.command = "AT+UWSCA=", .argument = "0,1", .enabled = true},
    {.command = "AT+UWAPCA=", .argument = "0,4", .enabled = true},
    {.command = "AT+UWAPC=", .argument = "0,0", .enabled = true},
    {.command = "AT+UWAPC=", .argument = "0,2", .enabled = false},
    {.command = "AT+UWAPC=", .argument = "0,5", .enabled = true},
    {.command = "AT+UWAPC=", .argument = "0,8", .enabled = true},
    {.command = "AT+UWAPC=", .argument = "0,4", .enabled = true},
    {.command = "AT+UWAPC=", .argument = "0,106,1", .enabled = true},
    {.command = "AT+UWAPCA=", .argument = "0,1", .enabled = true},
}};

// Write rows the page fills, by their meaning.
namespace row {
inline constexpr std::size_t HostName = 3, StaleServer = 4, TcpLinks = 7, StationActive = 9,
                             StationSsid = 10, StationAuthentication = 11,
                             StationPassPhrase = 12, StationIpv4Mode = 13, StationAddress = 14,
                             StationMask = 15, StationGateway = 16, ApActive = 19, ApSsid = 20,
                             ApSecurity = 21, ApPassPhrase = 22, ApChannel = 23,
                             ApDhcpServer = 24;
}

}  // namespace modules::ninaw
