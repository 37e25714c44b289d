// The first parallel printer (LPT1): its status as the PC printer status byte, and raw bytes out.
// The setting QUIRE_PRINTER names a device or file path (bytes appended) or "|command", a spooler
// that gets each printout on its standard input. Unset: /dev/lp0 when it exists, else
// "|lp -o raw" when lp is on PATH, else no printer.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quire {

// Bits of the PC printer status byte.
namespace printer_status {
inline constexpr uint8_t kNotBusy = 0x80, kAcknowledge = 0x40, kOutOfPaper = 0x20, kSelected = 0x10,
                         kIoError = 0x08;
// What a printer that is there and idle reports.
inline constexpr uint8_t kReady = kNotBusy | kSelected;
}  // namespace printer_status

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;

  // The status byte as the PC printer service gives it.
  virtual uint8_t Status() = 0;
  // A printout begins: the device or file is opened, or the spooler started.
  virtual void BeginPrintout() = 0;
  // Sends the bytes unchanged; false when not all of them went out (an error or the time limit).
  virtual bool Write(std::string_view bytes) = 0;
  // The printout is complete: the device or file is closed, the spooler's input ended.
  virtual void EndPrintout() = 0;
};

// Where LPT1 leads.
struct PrinterTarget {
  enum class Kind { None, Path, Command };
  Kind kind = Kind::None;
  std::string path;                // Kind::Path
  std::vector<std::string> words;  // Kind::Command: program and arguments, split at blanks
};

// The target for a QUIRE_PRINTER value; an empty value means the default search.
PrinterTarget PrinterTargetFor(std::string_view setting);

// The PC status byte for the status lines of a Linux parallel port (LPGETSTATUS): acknowledge
// and error are active low on the port and active high in the PC byte.
constexpr uint8_t PcStatusFromPortLines(int lines) {
  return static_cast<uint8_t>((lines ^ (printer_status::kAcknowledge | printer_status::kIoError)) &
                              0xF8);
}

class SystemPrinterPort : public PrinterPort {
 public:
  // writeLimitMs bounds how long one Write may wait for a printer that does not take bytes.
  explicit SystemPrinterPort(PrinterTarget target, int writeLimitMs = 3000);
  // The target of a QUIRE_PRINTER value, found (PrinterTargetFor) when a status or a printout
  // first asks for it: a start that never prints looks nothing up.
  explicit SystemPrinterPort(std::string setting, int writeLimitMs = 3000);
  ~SystemPrinterPort() override;
  SystemPrinterPort(const SystemPrinterPort&) = delete;
  SystemPrinterPort& operator=(const SystemPrinterPort&) = delete;

  uint8_t Status() override;
  void BeginPrintout() override;
  bool Write(std::string_view bytes) override;
  void EndPrintout() override;

 private:
  PrinterTarget& Target();
  uint8_t PathStatus();
  void StartSpooler();
  void ReapSpoolers(bool wait);
  bool WriteWithin(std::string_view bytes, int limitMs);

  std::string setting_;
  std::optional<PrinterTarget> target_;
  int writeLimitMs_;
  int fd_ = -1;
  bool claimed_ = false;  // fd_ is a ppdev port claimed for the printout
  // After a write ran out of time, later writes do not wait until one succeeds again, so a
  // stuck printer costs one time limit, not one per byte.
  bool stalled_ = false;
  std::vector<pid_t> spoolers_;  // started spoolers not yet reaped
};

}  // namespace quire
