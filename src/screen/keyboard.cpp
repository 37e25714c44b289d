// Key reading and the line editor. The editor works through the console at the cursor in the
// console's text attribute; the field lies on one row from its first column, maxLen cells wide.
#include "screen/keyboard.h"

#include <algorithm>

namespace quire {
namespace {

constexpr size_t kMaxText = 255;
constexpr int kBottomFieldWidth = 37;

}  // namespace

std::string UpperCased(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    c = static_cast<char>(UpperCasedKey(static_cast<uint8_t>(c)));
  return result;
}

// The state of one edit.
struct Keyboard::Field {
  std::string text;
  int firstColumn = 1;
  int row = 1;
  int pos = 1;
  int maxLen = 0;
  int Length() const { return static_cast<int>(text.size()); }
};

void Keyboard::InitKeyboard() {
  MonoScreen = output_.DetectDisplay() == Display::kMono;
}

uint8_t Keyboard::ReadKeyCode() {
  const uint8_t c = console_.ReadConsoleChar();
  if (c != 0) {
    ExtendedKey = false;
    return c;
  }
  ExtendedKey = true;
  return console_.ReadConsoleChar();
}

uint8_t Keyboard::ReadKeyOrClick() {
  InputEvent event = console_.ReadKeyOrClick();
  Click = event.click;
  ExtendedKey = event.key && event.key->extended;
  return event.key ? event.key->code : 0;
}

void Keyboard::WriteAt(int column, int row, std::string_view text) {
  console_.ConsoleGoto(column, row);
  console_.ConsoleWrite(text);
}

void Keyboard::SetEditCursor() {
  if (MonoScreen) {
    popups_.SetCursorShape(12, 13);
  } else {
    popups_.SetCursorShape(6, 7);
  }
}

// Writes text from the field's first column, cut to the field's width (a default text can be
// longer than the field; it must not run on past the field and wrap).
void Keyboard::WriteField(const Field& field, std::string_view text) {
  WriteAt(field.firstColumn, field.row, text.substr(0, static_cast<size_t>(field.maxLen)));
}

// Deletes the character at pos, rewrites the text and a blank over its old end, and leaves the
// cursor where it was.
void Keyboard::DeleteAt(Field& field) {
  const int column = console_.ConsoleColumn();
  if (field.pos <= field.Length()) field.text.erase(static_cast<size_t>(field.pos - 1), 1);
  WriteField(field, field.text + " ");
  console_.ConsoleGoto(column, field.row);
}

void Keyboard::TypeChar(Field& field, uint8_t key) {
  const char c = static_cast<char>(key);
  if (!InsertMode) {
    if (field.pos == field.Length() + 1) {
      field.text.push_back(c);
    } else {
      field.text[static_cast<size_t>(field.pos - 1)] = c;
    }
    console_.ConsoleWrite(std::string(1, c));
    if (field.pos == field.maxLen) {
      console_.ConsoleGoto(field.firstColumn + field.maxLen - 1, field.row);
    } else {
      ++field.pos;
    }
    return;
  }
  if (field.Length() >= field.maxLen || field.text.size() >= kMaxText) return;
  const int column = console_.ConsoleColumn();
  field.text.insert(static_cast<size_t>(field.pos - 1), 1, c);
  WriteField(field, field.text);
  if (field.pos == field.maxLen) {
    console_.ConsoleGoto(column, field.row);
  } else {
    console_.ConsoleGoto(column + 1, field.row);
    ++field.pos;
  }
}

void Keyboard::MoveInField(Field& field, uint8_t scanCode) {
  const int column = console_.ConsoleColumn();
  switch (scanCode) {
    case scan::kDel:
      DeleteAt(field);
      break;
    case scan::kIns:
      InsertMode = !InsertMode;
      break;
    case scan::kLeft:
      if (field.pos != 1) {
        console_.ConsoleGoto(column - 1, field.row);
        --field.pos;
      }
      break;
    case scan::kRight:
      if (field.pos < field.maxLen && field.pos < field.Length() + 1) {
        console_.ConsoleGoto(column + 1, field.row);
        ++field.pos;
      }
      break;
    case scan::kHome:
      console_.ConsoleGoto(field.firstColumn, field.row);
      field.pos = 1;
      break;
    case scan::kEnd: {
      // An empty field of width 0 keeps pos at 1: there is no cell before the field to step to.
      const int length = field.Length();
      if (length < field.maxLen || length == 0) {
        console_.ConsoleGoto(field.firstColumn + length, field.row);
        field.pos = length + 1;
      } else {
        console_.ConsoleGoto(field.firstColumn + length - 1, field.row);
        field.pos = length;
      }
      break;
    }
    default:
      break;
  }
}

std::string Keyboard::EditLine(int column, int row, int maxLen, const std::string& initial,
                               uint8_t& lastKey) {
  Field field;
  field.text = initial.substr(0, kMaxText);
  field.maxLen = std::clamp(maxLen, 0, static_cast<int>(kMaxText));
  console_.ConsoleGoto(column, row);
  field.firstColumn = console_.ConsoleColumn();
  field.row = console_.ConsoleRow();
  WriteField(field, field.text);
  SetEditCursor();
  field.pos = field.Length() + 1;
  bool firstKey = true;
  field_ = &field;

  for (;;) {
    const uint8_t key = ReadKeyCode();
    const bool plain = !ExtendedKey;
    if (firstKey && plain && IsPrintableKey(key)) {
      field.text.clear();
      field.pos = 1;
      WriteAt(field.firstColumn, field.row, std::string(static_cast<size_t>(field.maxLen), ' '));
      console_.ConsoleGoto(field.firstColumn, field.row);
    }
    firstKey = false;
    if (plain && IsPrintableKey(key) && field.pos <= field.maxLen) {
      TypeChar(field, key);
    } else if (plain && key == kBackspace) {
      if (field.pos > 1) {
        --field.pos;
        DeleteAt(field);
        console_.ConsoleGoto(console_.ConsoleColumn() - 1, field.row);
      }
    } else if (plain && key == kEsc) {
      field.text = initial.substr(0, kMaxText);
      WriteField(field, field.text);
      const int pad = field.maxLen - field.Length();
      if (pad > 0) console_.ConsoleWrite(std::string(static_cast<size_t>(pad), ' '));
    } else if (!plain) {
      MoveInField(field, key);
    }
    if ((plain && (key == kEnter || key == kEsc)) ||
        (!plain && (key == scan::kUp || key == scan::kDown))) {
      lastKey = key;
      field_ = nullptr;
      return field.text;
    }
  }
}

// The prompt, bright on the background of the console's attribute, and the empty field after it;
// the console's attribute is then the field's.
void Keyboard::DrawPrompt(int column, int row, int maxLen, std::string_view prompt) {
  console_.ConsoleGoto(column, row);
  console_.ConsoleAttribute = static_cast<uint8_t>((console_.ConsoleAttribute & 0x70) | 0x0F);
  console_.ConsoleWrite(prompt);
  console_.ConsoleAttribute = MonoScreen ? 0x70 : 0x1F;
  console_.ConsoleWrite(std::string(static_cast<size_t>(std::max(maxLen, 0)), ' '));
}

void Keyboard::PromptField(int column, int row, int maxLen, std::string_view prompt,
                           std::string& text, uint8_t& lastKey) {
  const uint8_t saved = console_.ConsoleAttribute;
  DrawPrompt(column, row, maxLen, prompt);
  text = EditLine(column + static_cast<int>(prompt.size()), row, maxLen, text, lastKey);
  console_.ConsoleAttribute = saved;
  row = console_.ConsoleRow();  // the field's row, which a change of height may have moved
  WriteAt(column, row, std::string(prompt) + text.substr(0, static_cast<size_t>(maxLen)));
  const int pad = maxLen - static_cast<int>(text.size());
  if (pad > 0) console_.ConsoleWrite(std::string(static_cast<size_t>(pad), ' '));
}

// After a change of height: the bottom-row prompt drawn again on the new bottom row, with what
// was typed and the cursor where it was.
void Keyboard::RedrawBottomPrompt(std::string_view prompt) {
  Field& field = *field_;
  field.row = console_.ScreenRows();
  console_.ConsoleAttribute = host_->PromptColour();
  DrawPrompt(1, field.row, field.maxLen, prompt);
  WriteField(field, field.text);
  console_.ConsoleGoto(field.firstColumn + std::min(field.pos, field.maxLen + 1) - 1, field.row);
  SetEditCursor();
}

std::string Keyboard::AskLine(std::string_view prompt, const std::string& initial) {
  const std::string shown = " " + std::string(prompt);
  std::string text = initial;
  console_.ConsoleAttribute = host_->PromptColour();
  {
    ResizeRedraw onResize =
        ResizeRedraw::OverScreen(*host_, [this, &shown] { RedrawBottomPrompt(shown); });
    // On a narrow screen the field is cut to the row, so that no write passes its end.
    const int width =
        std::min(kBottomFieldWidth, console_.ScreenColumns() - static_cast<int>(shown.size()) - 1);
    PromptField(1, console_.ScreenRows(), width, shown, text, PromptKey);
  }
  popups_.HideCursor();
  popups_.CursorTo(1, 1);
  host_->UseNormalColour();
  host_->DrawStatusRows();
  return text;
}

uint8_t Keyboard::ReadAnswer(std::string_view letters, uint8_t defaultLetter, bool escCancels,
                             bool extendedAsPlain,
                             const std::function<void(uint8_t)>& onExtendedKey,
                             const std::function<bool(PointerClick)>& onClick) {
  for (;;) {
    const uint8_t key = UpperCasedKey(onClick ? ReadKeyOrClick() : ReadKeyCode());
    if (onClick && Click) {
      if (onClick(*Click)) return defaultLetter;
      continue;
    }
    if (ExtendedKey && !extendedAsPlain) {
      if (onExtendedKey) onExtendedKey(key);
      continue;
    }
    if (key == kEnter) return defaultLetter;
    if (key == kEsc && escCancels) return kEsc;
    if (letters.find(static_cast<char>(key)) != std::string_view::npos) return key;
  }
}

void Keyboard::ClearBottomLine() {
  const uint8_t colour = host_ ? host_->TextColour() : 0x07;
  output_.PutText(1, console_.ScreenRows(), colour,
                  std::string(static_cast<size_t>(console_.ScreenColumns()), ' '));
}

}  // namespace quire
