/*
 * Checks the serial layer in three steps. TComProp settings become a device control block and back
 * again. The block is laid onto a termios structure in raw mode. COM numbers map to device paths,
 * with links published in a ports directory taking precedence while their target exists. TComPort
 * is exercised only while closed or after a failed open, through a headless host, so no real line
 * is needed.
 */
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "serial/ComPort.h"
#include "serial/PortMap.h"
#include "serial/TermiosSettings.h"
#include "support/ScopedPortsDirectory.h"
#include "ui/HeadlessHost.h"

namespace {

using serial::DeviceControlBlock;
using serial::TBaudRate;
using serial::TByteSize;
using serial::TComProp;
using serial::TParity;
using serial::TStopbits;

// ---- TComProp and the device control block ----

TEST(ComProp, BitRatesFollowTheirNamesInOrder) {
  // Enumerator position i must give the i-th rate here; 14400 and 56000 are in the table even
  // though SpeedConstant has no termios constant for them.
  const std::vector<std::uint32_t> expected = {110,   300,   600,   1200,  2400,  4800,  9600,
                                               14400, 19200, 38400, 56000, 57600, 115200};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(serial::BaudRateValue(static_cast<TBaudRate>(i)), expected[i]) << "position " << i;
  }
}

// Default settings take the first enumerator of each field: 110 bits and 5N1. Flags 1 is the
// binary-mode bit, and DCBlength is the block's size in bytes, 28.
TEST(ComProp, NewSettingsGiveABinaryModeBlockAt110Bits5N1) {
  const DeviceControlBlock dcb = TComProp{}.GetDCB();
  EXPECT_EQ(dcb.DCBlength, 28u);
  EXPECT_EQ(dcb.BaudRate, 110u);
  EXPECT_EQ(dcb.Flags, 1u);
  EXPECT_EQ(dcb.ByteSize, 5);
  EXPECT_EQ(dcb.Parity, 0);
  EXPECT_EQ(dcb.StopBits, 0);
  EXPECT_EQ(dcb.XonLim, 0);
  EXPECT_EQ(dcb.XoffLim, 0);
  EXPECT_EQ(dcb.XonChar, 0);
  EXPECT_EQ(dcb.EvtChar, 0);
}

// Walks every combination of enumerators. The block stores the size as data bits (position 0 gives
// 5) and the parity and stop bits as their positions, and SetDCB must restore every field.
TEST(ComProp, EveryCombinationSurvivesTheBlock) {
  for (int rate = 0; rate <= static_cast<int>(TBaudRate::br115200); ++rate) {
    for (int size = 0; size <= static_cast<int>(TByteSize::bs8); ++size) {
      for (int parity = 0; parity <= static_cast<int>(TParity::ptSPACE); ++parity) {
        for (int stop = 0; stop <= static_cast<int>(TStopbits::sb2BITS); ++stop) {
          TComProp prop;
          prop.BaudRate = static_cast<TBaudRate>(rate);
          prop.ByteSize = static_cast<TByteSize>(size);
          prop.Parity = static_cast<TParity>(parity);
          prop.Stopbits = static_cast<TStopbits>(stop);
          const DeviceControlBlock dcb = prop.GetDCB();
          ASSERT_EQ(dcb.ByteSize, size + 5);
          ASSERT_EQ(dcb.Parity, parity);
          ASSERT_EQ(dcb.StopBits, stop);
          TComProp back;
          back.SetDCB(dcb);
          ASSERT_EQ(back.BaudRate, prop.BaudRate);
          ASSERT_EQ(back.ByteSize, prop.ByteSize);
          ASSERT_EQ(back.Parity, prop.Parity);
          ASSERT_EQ(back.Stopbits, prop.Stopbits);
        }
      }
    }
  }
}

// A rate missing from the table, even one just past an entry such as 9601, reads back as br110
// rather than the nearest rate.
TEST(ComProp, BitRateOutsideTheTableReadsBackAs110) {
  for (const std::uint32_t rate : {0u, 109u, 9601u, 28800u, 230400u}) {
    TComProp prop;
    prop.BaudRate = TBaudRate::br57600;
    DeviceControlBlock dcb = prop.GetDCB();
    dcb.BaudRate = rate;
    prop.SetDCB(dcb);
    EXPECT_EQ(prop.BaudRate, TBaudRate::br110) << rate;
  }
}

// Block values that no enumerator stands for (9 data bits, parity 5, stop bits 3) leave the
// earlier setting in place instead of resetting it.
TEST(ComProp, FieldsNoEnumeratorStandsForLeaveTheSettingAsItWas) {
  TComProp prop;
  prop.ByteSize = TByteSize::bs7;
  prop.Parity = TParity::ptEVEN;
  prop.Stopbits = TStopbits::sb2BITS;
  DeviceControlBlock dcb = prop.GetDCB();
  dcb.ByteSize = 9;
  dcb.Parity = 5;
  dcb.StopBits = 3;
  prop.SetDCB(dcb);
  EXPECT_EQ(prop.ByteSize, TByteSize::bs7);
  EXPECT_EQ(prop.Parity, TParity::ptEVEN);
  EXPECT_EQ(prop.Stopbits, TStopbits::sb2BITS);
}

// ---- The block on termios ----

struct TermiosCase {
  // Block fields fed in, followed by the expected CSIZE bits, parity bits and CSTOPB state.
  std::uint8_t byte_size, parity, stop_bits;
  tcflag_t size_bits;
  tcflag_t parity_bits;  // of PARENB | PARODD | CMSPAR
  bool two_stop_bits;
};

TEST(TermiosForBlock, DataBitsParityAndStopBitsMapOntoCflag) {
  // Parity 1 is odd and 2 is even; mark is odd plus CMSPAR, and space is CMSPAR alone. Termios has
  // no 1.5 stop bits, so value 1 sets CSTOPB on any data size.
  const TermiosCase cases[] = {
      {8, 0, 0, CS8, 0, false},
      {7, 2, 0, CS7, PARENB, false},
      {7, 1, 2, CS7, PARENB | PARODD, true},
      {6, 3, 0, CS6, PARENB | PARODD | CMSPAR, false},  // mark
      {8, 4, 0, CS8, PARENB | CMSPAR, false},           // space
      {5, 0, 1, CS5, 0, true},                          // 1.5 stop bits: CSTOPB on 5 bits
      {8, 0, 1, CS8, 0, true},                          // 1.5 on 8 bits: nearest is 2
  };
  // Start from a line set up as a terminal, with everything raw mode must undo.
  termios cooked{};
  // Every flag set here is one that raw mode must clear, so any bit left over shows in the checks
  // below. The parity and CSTOPB bits must likewise be replaced for each case rather than kept.
  cooked.c_iflag = ICRNL | IXON | IXOFF | IXANY | INPCK | ISTRIP | IGNPAR | BRKINT;
  cooked.c_oflag = OPOST | ONLCR;
  cooked.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
  cooked.c_cflag = CS7 | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | HUPCL;
  cooked.c_cc[VMIN] = 1;
  cooked.c_cc[VTIME] = 5;
  for (const TermiosCase& c : cases) {
    DeviceControlBlock dcb;
    dcb.BaudRate = 9600;
    dcb.Flags = 1;
    dcb.ByteSize = c.byte_size;
    dcb.Parity = c.parity;
    dcb.StopBits = c.stop_bits;
    // Expected: receiver on and modem lines ignored, no hardware flow control, no input or output
    // processing, no canonical mode or echo, reads returning at once with VMIN and VTIME at 0, and
    // 9600 in both directions.
    const termios t = serial::TermiosForBlock(dcb, cooked);
    SCOPED_TRACE(testing::Message() << int(c.byte_size) << "/" << int(c.parity) << "/"
                                    << int(c.stop_bits));
    EXPECT_EQ(t.c_cflag & CSIZE, c.size_bits);
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), c.parity_bits);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.two_stop_bits);
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY | INPCK | ISTRIP | ICRNL | IGNPAR), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 0);
    EXPECT_EQ(cfgetospeed(&t), B9600);
    EXPECT_EQ(cfgetispeed(&t), B9600);
  }
}

// SpeedConstant gives B0 for a rate termios lacks, and TermiosForBlock then keeps the base's
// output speed, B4800 here.
TEST(TermiosForBlock, RatesWithoutAConstantLeaveTheSpeedToTermios2) {
  EXPECT_EQ(serial::SpeedConstant(14400), B0);
  EXPECT_EQ(serial::SpeedConstant(56000), B0);
  EXPECT_EQ(serial::SpeedConstant(115200), B115200);
  EXPECT_EQ(serial::SpeedConstant(110), B110);
  termios base{};
  cfsetospeed(&base, B4800);
  DeviceControlBlock dcb;
  dcb.BaudRate = 56000;
  dcb.ByteSize = 8;
  const termios t = serial::TermiosForBlock(dcb, base);
  EXPECT_EQ(cfgetospeed(&t), B4800);
}

// ---- The port map ----

TEST(PortMap, FixedNumbersOfTheSerialTtyFamilies) {
  // Numbers 1–32 map to ttyS0–31, 33–64 to ttyUSB0–31 and 65–96 to ttyACM0–31, so 40 gives
  // ttyUSB(40−33) = ttyUSB7. Zero, 97 and negative numbers give an empty path.
  test_support::ScopedPortsDirectory ports;  // empty: no virtual port hides the map
  const std::pair<int, std::string> cases[] = {
      {1, "/dev/ttyS0"},    {32, "/dev/ttyS31"},   {33, "/dev/ttyUSB0"}, {40, "/dev/ttyUSB7"},
      {64, "/dev/ttyUSB31"}, {65, "/dev/ttyACM0"}, {96, "/dev/ttyACM31"}, {0, ""},
      {97, ""},             {-3, ""},
  };
  for (const auto& [n, device] : cases) EXPECT_EQ(serial::DeviceForComNumber(n), device) << n;
}

// The scoped directory's root serves as the runtime directory here. Ports lie under
// XDG_RUNTIME_DIR when it is set and not empty, and otherwise under /tmp with the user's id in the
// name.
TEST(PortMap, PortsDirectoryFollowsTheRuntimeDirectory) {
  test_support::ScopedPortsDirectory ports;
  EXPECT_EQ(serial::PortsDirectory(), ports.root() + "/zelpo-k-wifi/ports");
  ::unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(serial::PortsDirectory(), "/tmp/zelpo-k-wifi-" + std::to_string(::getuid()) + "/ports");
  ::setenv("XDG_RUNTIME_DIR", "", 1);
  EXPECT_EQ(serial::PortsDirectory(), "/tmp/zelpo-k-wifi-" + std::to_string(::getuid()) + "/ports");
}

// A published link is used only while its target exists. COM3 gives the link and COM4 the plain
// ttyS3. COM70, whose target is gone, falls back to ttyACM(70−65) = ttyACM5.
TEST(PortMap, PublishedVirtualPortWinsWhileItsTargetExists) {
  test_support::ScopedPortsDirectory ports;
  const std::string target = ports.root() + "/tty-target";
  std::ofstream(target) << "";
  ports.Publish(3, target);
  ports.Publish(70, ports.root() + "/gone");
  EXPECT_EQ(serial::DeviceForComNumber(3), ports.Link(3));
  EXPECT_EQ(serial::DeviceForComNumber(4), "/dev/ttyS3");
  EXPECT_EQ(serial::DeviceForComNumber(70), "/dev/ttyACM5");
}

// ---- TComPort while closed ----

TEST(ComPortClosed, StartsAsTheComponentIsDescribed) {
  // Defaults: COM1, a 255-byte input buffer, 30 for TimeReceiveByte, clear events off, not
  // connected, not reading, and 110 bits 5N1.
  ui::HeadlessHost host;
  serial::TComPort port(host);
  EXPECT_EQ(port.ComNumber(), 1);
  EXPECT_EQ(port.InBufSize(), 255u);
  EXPECT_EQ(port.TimeReceiveByte, 30u);
  EXPECT_FALSE(port.GetPutClearEvents());
  EXPECT_FALSE(port.GetConnected());
  EXPECT_FALSE(port.GetReadActive());
  EXPECT_EQ(port.ComProp.BaudRate, TBaudRate::br110);
  EXPECT_EQ(port.ComProp.ByteSize, TByteSize::bs5);
  EXPECT_EQ(port.ComProp.Parity, TParity::ptNONE);
  EXPECT_EQ(port.ComProp.Stopbits, TStopbits::sb1BITS);
}

// The shown name is COM plus the number even when the map has no device: 200 gives an empty open
// path. 12 maps to ttyS11 and 35 to ttyUSB2.
TEST(ComPortClosed, ComNameForShowingAndForOpening) {
  test_support::ScopedPortsDirectory ports;
  ui::HeadlessHost host;
  serial::TComPort port(host);
  const std::pair<int, std::string> cases[] = {
      {12, "/dev/ttyS11"}, {1, "/dev/ttyS0"}, {35, "/dev/ttyUSB2"}, {200, ""}};
  for (const auto& [n, device] : cases) {
    port.SetComNumber(n);
    EXPECT_EQ(port.ComNumber(), n);
    EXPECT_EQ(port.GetComName(false), "COM" + std::to_string(n));
    EXPECT_EQ(port.GetComName(true), device);
  }
}

// A zero size is ignored and the previous size, 255, is kept.
TEST(ComPortClosed, InBufSizeTakesOnlyNonZeroSizes) {
  ui::HeadlessHost host;
  serial::TComPort port(host);
  port.SetInBufSize(0);
  EXPECT_EQ(port.InBufSize(), 255u);
  port.SetInBufSize(16);
  EXPECT_EQ(port.InBufSize(), 16u);
}

// With no open line, the write fails, and DTR, RTS, read activation and applying settings change
// nothing; in particular, reading cannot become active.
TEST(ComPortClosed, WritesAndLineControlFailQuietly) {
  ui::HeadlessHost host;
  serial::TComPort port(host);
  const char bytes[] = "AT\r\n";
  EXPECT_FALSE(port.WriteBuffer(bytes, 4));
  port.ToggleDTR(true);
  port.ToggleRTS(true);
  port.SetReadActive(true);
  port.ApplyComSettings();
  EXPECT_FALSE(port.GetConnected());
  EXPECT_FALSE(port.GetReadActive());
}

struct OpenFailureCase {
  const char* name;
  int com_number;
  bool publish_regular_file;
  serial::OpenError error;
};

// Number 150 lies outside the map, and 64 expects ttyUSB31 to be missing; both give NotPresent. A
// published regular file exists but is not a tty, which gives Other. Each failure leaves the port
// closed, not reading, and with a non-empty reason text.
TEST(ComPortClosed, FailedOpenLeavesThePortClosedAndKeepsTheReason) {
  const OpenFailureCase cases[] = {
      {"number outside the map", 150, false, serial::OpenError::NotPresent},
      {"missing USB tty", 64, false, serial::OpenError::NotPresent},
      {"not a tty", 5, true, serial::OpenError::Other},
  };
  // Each case gets its own ports directory, so a link published for one case does not reach the
  // next.
  for (const OpenFailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::ScopedPortsDirectory ports;
    if (c.publish_regular_file) {
      const std::string file = ports.root() + "/plain-file";
      std::ofstream(file) << "x";
      ports.Publish(c.com_number, file);
    }
    ui::HeadlessHost host;
    serial::TComPort port(host);
    port.SetComNumber(c.com_number);
    EXPECT_FALSE(port.Connect());
    EXPECT_FALSE(port.GetReadActive());
    EXPECT_EQ(port.LastOpenError(), c.error);
    EXPECT_FALSE(port.LastOpenErrorText().empty());
  }
}

}  // namespace
