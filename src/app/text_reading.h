// A text read by a viewer: its document and the composer of its rows, long lines wrapped unless
// the reader asked for them cut.
#pragma once

#include <memory>
#include <utility>

#include "app/viewer.h"
#include "document/text_document.h"
#include "viewer/text_rows.h"

namespace quire {

class TextReading final : public Reading {
 public:
  TextReading(std::unique_ptr<TextDocument> text, bool wrap)
      : text_(std::move(text)), rows_(*text_, wrap) {}

  Document& document() override { return *text_; }
  RowComposer& rows() override { return rows_; }

 private:
  std::unique_ptr<TextDocument> text_;
  TextRows rows_;
};

}  // namespace quire
