// The main loop: one key at a time, upper-cased and dispatched through the extended and the plain
// key table; the section moves, the horizontal shifts, the bookmark, the quit question, and the
// reader's place kept for the next run.
#pragma once

#include <cstdint>

#include "document/document.h"
#include "platform/place_store.h"
#include "screen/console.h"
#include "viewer/page_view.h"

namespace quire {

class ViewerCore;

class MainLoop {
 public:
  explicit MainLoop(ViewerCore& core) : core_(core) {}

  // Runs until "Q".
  void Run();
  // One pass of the loop: reads one key, runs its command, refreshes the position. Returns false
  // when the key was "Q".
  bool Step();

  void ShiftLeft8();
  void ShiftRight8();
  void QuitQuestion();
  // At an orderly end: the place in view saved for the next run, when the view ever moved.
  void SavePlace();
  // True while the loop waits for its next key (a resize then redraws the screen at once).
  bool Waiting() const { return waiting_; }
  // True while Enter repeats the find: from a find with a text given until another key.
  bool EnterRepeats() const { return enterRepeats_; }
  // True while the view follows the end of a document that grows: from End until the next key.
  bool Following() const { return following_; }
  // The work done while a key is awaited, for a document that has any (Console::SetIdleWork).
  IdleWait Background();

 private:
  uint8_t ReadCommandKey();
  bool HasMenu() const;
  void RunExtendedKey(uint8_t key);
  void RunPlainKey(uint8_t key);
  void PageDown();
  void PageUp();
  void ToTop();
  void ToEnd();
  void NextSection();
  void ThisOrPreviousSection();
  void NextColourScheme();
  void RepeatFind();
  void GoToBookmark();
  void GoToRecordedPlace();
  void RedrawScreen();
  void KeepPlaceReady();
  bool MoveToEnd();
  void MoveTo(LineNumber topLine);
  void MoveTo(RowPlace top);

  ViewerCore& core_;
  bool waiting_ = false;
  bool enterRepeats_ = false;
  bool following_ = false;
  // What the background's last look saw of the document.
  LineNumber linesSeen_ = 0;
  uint64_t bytesSeen_ = 0;
  int sectionsSeen_ = 0;
  // The bookmark ("S"); no line 0, so none at first.
  LineNumber savedTop_ = 0;
  int savedHOffset_ = 0;
  // The place last handed to the place store; none at first (no line 0), so that every run
  // records where it ended, also one that never moved.
  ReadingPlace handedPlace_{0, 0};
};

}  // namespace quire
