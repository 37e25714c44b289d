// The real LPT1 port: status rules, file and device printers, spoolers, and printers that fail.
#include "platform/printer_port.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_dir.h"

namespace quire {
namespace {

using testing::FileBytes;
using testing::TempDir;

bool Ready(uint8_t status) {
  return (status & 0xB8) == 0x90;
}

TEST(PrinterStatus, PortLinesBecomeThePcStatusByte) {
  struct Case {
    int lines;
    uint8_t pc;
    bool ready;
  };
  // Port lines: 80h not busy, 40h nAck, 20h paper out, 10h selected, 08h nError.
  const Case cases[] = {
      {0xD8, 0x90, true},   // idle, selected, no error
      {0x58, 0x10, false},  // busy
      {0xF8, 0xB0, false},  // out of paper
      {0xD0, 0x98, false},  // error line active
      {0xC8, 0x80, false},  // not selected
      {0x98, 0xD0, true},   // acknowledge is not looked at
      {0xDF, 0x90, true},   // nor are the low three bits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PcStatusFromPortLines(c.lines), c.pc) << std::hex << c.lines;
    EXPECT_EQ(Ready(PcStatusFromPortLines(c.lines)), c.ready) << std::hex << c.lines;
  }
}

TEST(PrinterTarget, SettingNamesAPathOrACommand) {
  PrinterTarget path = PrinterTargetFor("/tmp/printer.out");
  EXPECT_EQ(path.kind, PrinterTarget::Kind::Path);
  EXPECT_EQ(path.path, "/tmp/printer.out");

  PrinterTarget command = PrinterTargetFor("|  lp  -o raw ");
  EXPECT_EQ(command.kind, PrinterTarget::Kind::Command);
  EXPECT_EQ(command.words, (std::vector<std::string>{"lp", "-o", "raw"}));

  EXPECT_EQ(PrinterTargetFor("|  ").kind, PrinterTarget::Kind::None);
}

TEST(PrinterPort, FilePrinterAppendsEveryPrintoutUnchanged) {
  TempDir dir;
  const std::string path = dir.Path("printer.out");
  SystemPrinterPort port(PrinterTargetFor(path));
  EXPECT_TRUE(Ready(port.Status()));  // can be created
  const std::string bytes("\x1b(s5B\x00\xff\xc4\r\n\f", 11);
  port.BeginPrintout();
  EXPECT_TRUE(port.Write(bytes));
  port.EndPrintout();
  port.BeginPrintout();
  EXPECT_TRUE(port.Write("second"));
  port.EndPrintout();
  EXPECT_EQ(FileBytes(path), bytes + "second");
  EXPECT_TRUE(Ready(port.Status()));  // exists and is writable
}

TEST(PrinterPort, PathsThatCannotBeWrittenAreNotReady) {
  TempDir dir;
  // A file without write permission is read-only for every user, the superuser too.
  const std::string readOnly = dir.File("read-only.out", "kept");
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  for (const std::string& path : {dir.Path("missing/printer.out"), dir.Path(""), readOnly}) {
    SystemPrinterPort port(PrinterTargetFor(path));
    EXPECT_FALSE(Ready(port.Status())) << path;
    port.BeginPrintout();
    EXPECT_FALSE(port.Write("x")) << path;
    port.EndPrintout();
  }
  EXPECT_EQ(FileBytes(readOnly), "kept");
  SystemPrinterPort none(PrinterTarget{});
  EXPECT_FALSE(Ready(none.Status()));
  EXPECT_FALSE(none.Write("x"));
}

TEST(PrinterPort, DeviceWithoutStatusLinesIsReadyAndItsErrorsAreReported) {
  SystemPrinterPort port(PrinterTargetFor("/dev/full"));
  EXPECT_TRUE(Ready(port.Status()));
  port.BeginPrintout();
  EXPECT_FALSE(port.Write("lost"));
  EXPECT_FALSE(port.Write("lost again"));
  port.EndPrintout();
}

TEST(PrinterPort, SpoolerGetsThePrintoutOnItsInput) {
  TempDir dir;
  const std::string path = dir.Path("spooled");
  SystemPrinterPort port(PrinterTargetFor("|tee " + path));
  EXPECT_TRUE(Ready(port.Status()));
  port.BeginPrintout();
  EXPECT_TRUE(
      port.Write(std::string("\x1b"
                             "C\x42page\r\n",
                             9)));
  port.EndPrintout();  // waits for the spooler to finish
  EXPECT_EQ(FileBytes(path), std::string("\x1b"
                                         "C\x42page\r\n",
                                         9));
}

// The default search runs when the status is first asked for, not when the port is made: an lp
// put on PATH in between is found.
TEST(PrinterPort, DefaultSearchLooksWhenFirstAsked) {
  struct stat lp0 {};
  if (::stat("/dev/lp0", &lp0) == 0) GTEST_SKIP() << "a parallel port is there";
  TempDir dir;
  const std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", dir.Root().c_str(), 1);
  SystemPrinterPort port{std::string()};
  dir.File("lp", "#!/bin/sh\ncat > /dev/null\n", true);
  const uint8_t status = port.Status();
  setenv("PATH", savedPath.c_str(), 1);
  EXPECT_TRUE(Ready(status));
}

TEST(PrinterPort, SpoolerMissingFromPathIsNotReady) {
  SystemPrinterPort port(PrinterTargetFor("|quire-no-such-spooler -x"));
  EXPECT_FALSE(Ready(port.Status()));
  port.BeginPrintout();
  EXPECT_FALSE(port.Write("x"));
  port.EndPrintout();
}

// Without care the write into a closed pipe would end the test program with SIGPIPE.
TEST(PrinterPort, SpoolerThatEndsEarlyGivesWriteErrors) {
  SystemPrinterPort port(PrinterTargetFor("|true"), 2000);
  port.BeginPrintout();
  const std::string block(1 << 20, 'x');
  EXPECT_FALSE(port.Write(block));
  EXPECT_FALSE(port.Write("more"));
  port.EndPrintout();
}

TEST(PrinterPort, PrinterThatTakesNothingTimesOutAsAWriteError) {
  SystemPrinterPort port(PrinterTargetFor("|sleep 1"), 50);
  port.BeginPrintout();
  const std::string block(1 << 20, 'x');
  EXPECT_FALSE(port.Write(block));
  EXPECT_FALSE(port.Write(block));
  port.EndPrintout();
}

}  // namespace
}  // namespace quire
