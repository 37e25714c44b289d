// Text files that the viewer writes. The text handed in is code page 437; on the disk it is UTF-8
// with LF line ends, or, with QUIRE_TEXT=dos, code page 437 bytes with CR LF. Writes go through a
// 1024-byte buffer, and every failure is reported to the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quire {

enum class TextConvention { Unix, Dos };

// Dos when QUIRE_TEXT is "dos" (in any case), else Unix.
TextConvention TextConventionFromEnvironment();

// One open text file.
class TextFile {
 public:
  virtual ~TextFile() = default;

  // Writes code page 437 characters; false when a write failed (now or earlier).
  virtual bool Write(std::string_view text) = 0;
  // Writes bytes as they are, without conversion (a text's own line, in its own encoding).
  virtual bool WriteBytes(std::string_view bytes) = 0;
  virtual bool WriteLineEnd() = 0;
  // Writes what is buffered and closes; false when any write of the file failed.
  virtual bool Close() = 0;
  // Closes without writing the buffer and gives the file back exactly the bytes it had when it
  // was opened (for an appended file: the length, and the tail cut off at an end-of-file mark).
  virtual void Restore() = 0;
};

class TextFileSystem {
 public:
  virtual ~TextFileSystem() = default;

  // True when something of that name exists that is not a directory.
  virtual bool Exists(const std::string& name) = 0;
  // Creates the file, or empties it; nothing when it cannot be written, and then nothing changed.
  virtual std::unique_ptr<TextFile> Create(const std::string& name) = 0;
  // Opens the file for appending; an end-of-file character (1Ah) among its last 128 bytes cuts
  // it at the first such byte. Nothing when it cannot be written, and then nothing changed.
  virtual std::unique_ptr<TextFile> Append(const std::string& name) = 0;
  // Deletes a regular file; a device or a pipe of that name is left alone.
  virtual bool Delete(const std::string& name) = 0;
};

// The text files of the operating system. A name that begins with "~/" is read in the home
// directory ($HOME).
class DiskTextFiles : public TextFileSystem {
 public:
  explicit DiskTextFiles(TextConvention convention) : convention_(convention) {}

  bool Exists(const std::string& name) override;
  std::unique_ptr<TextFile> Create(const std::string& name) override;
  std::unique_ptr<TextFile> Append(const std::string& name) override;
  bool Delete(const std::string& name) override;

 private:
  TextConvention convention_;
};

}  // namespace quire
