// A started viewer core with a section menu over it, and books of numbered sections: the menu
// tests open the menu with a key script and look at the screen when the script runs out.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "menu/section_menu.h"
#include "support/viewer_rig.h"

namespace quire::testing {

// Title i: "T" and two digits, filled up with letters to `width` characters ("T07abcdefg").
inline std::string SectionTitle(int i, int width) {
  std::string title = (i < 10 ? "T0" : "T") + std::to_string(i);
  for (int k = 0; static_cast<int>(title.size()) < width; ++k)
    title += static_cast<char>('a' + k % 26);
  return title.substr(0, static_cast<size_t>(width));
}

// n sections of three lines each ("S<i> line <j>"), section i beginning at line 3i − 2.
inline BookBuilder SectionBook(int n, int width) {
  BookBuilder builder;
  for (int i = 1; i <= n; ++i) {
    builder.Section(SectionTitle(i, width));
    for (int j = 1; j <= 3; ++j)
      builder.Line("S" + std::to_string(i) + " line " + std::to_string(j));
  }
  return builder;
}

// The menu over the rig of a book (ViewerRig) or of a set (SetRig), made with these arguments.
template <typename Rig>
struct BasicMenuRig {
  template <typename... Arguments>
  explicit BasicMenuRig(Arguments&&... arguments)
      : rig(std::forward<Arguments>(arguments)...), menu(rig.core) {
    rig.Start();
  }

  // Opens the menu and runs it with the keys to its end.
  void Open(std::string_view keys) {
    rig.terminal.QueueKeys(keys);
    menu.OpenSectionMenu();
  }
  // Opens the menu, types the keys and stops at the next key the menu waits for.
  void OpenUntilWaiting(std::string_view keys) {
    rig.terminal.QueueKeys(keys);
    EXPECT_THROW(menu.OpenSectionMenu(), KeysExhausted);
  }
  // The program end that the keys lead to; fails the test when they end the menu otherwise.
  ProgramEnd OpenUntilEnd(std::string_view keys) {
    rig.terminal.QueueKeys(keys);
    try {
      menu.OpenSectionMenu();
    } catch (const ProgramEnd& end) {
      return end;
    } catch (const KeysExhausted&) {
    }
    ADD_FAILURE() << "the program did not end on " << keys;
    return ProgramEnd{-1, {}};
  }

  const Console& console() const { return rig.core.screen.console; }

  Rig rig;
  SectionMenu menu;
};

using MenuRig = BasicMenuRig<ViewerRig>;

}  // namespace quire::testing
