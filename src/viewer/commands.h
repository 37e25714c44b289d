// The commands that the main loop hands over to other folders. The viewer only knows this
// interface; the Viewer that owns every subsystem fills it.
#pragma once

#include <string>

namespace quire {

class Commands {
 public:
  // Find ("F"), or its repeat ("R", Ctrl-L, a repeating Enter). A find returns true when the
  // reader gave a text at its prompt: Enter then repeats it until another key. A repeat returns
  // false.
  virtual bool FindText(bool repeat) = 0;
  // A find of a text given before the program started: global, from the first line, shown as
  // the find shows its match (or its failure); Enter repeats it afterwards as after "F".
  virtual void FindGiven(const std::string& text) = 0;
  // True when there is a search text to repeat.
  virtual bool HasSearchText() const = 0;
  virtual void PrintText() = 0;        // "P"
  virtual void SendToFile() = 0;       // "T"
  virtual void OpenSectionMenu() = 0;  // "M", F10, Esc, and at start
  virtual void OpenLauncher() = 0;     // "X"
  virtual void ShowHelp() = 0;         // F1, "H"

 protected:
  ~Commands() = default;
};

}  // namespace quire
