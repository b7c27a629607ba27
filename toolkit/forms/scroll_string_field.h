// A string field whose text may be longer than its columns: it shows the
// part of the text around the cursor, with a mark at each end telling that
// more text lies that way. No picture: every character can be typed, up to
// a capacity.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/forms/form_manager.h"

namespace toolkit {

// Turns the field that AddField made into a scrolling string field bound to
// s, visibleWidth columns wide (a mark column at each end) and holding up to
// capacity characters. An unknown fieldID does nothing.
void ScrollStringField(std::uint8_t fieldID, std::string& s, std::uint8_t visibleWidth,
                       std::uint8_t capacity);

// Marks shown while the field has the focus.
constexpr std::uint8_t kScrollLeftMark = 17;   // more text to the left
constexpr std::uint8_t kScrollRightMark = 16;  // more text to the right
// Case mode that keeps characters as typed (the only one here).
constexpr std::uint8_t kCaseAsTyped = 3;

class ScrollingStringField : public FormField {
 public:
  // The kind's own data; the limits area records its size.
  struct SideBlock {
    std::uint8_t Capacity = 0;  // the longest text that typing can make
    std::uint8_t First = 1;     // index of the text shown in the first text column
    std::uint8_t CaseMode = kCaseAsTyped;
  };
  static constexpr std::uint16_t kSideBlockSize = 3;

  explicit ScrollingStringField(const FieldRec& rec) : FormField(rec) {}

  std::uint8_t HandleKey(std::uint16_t key, std::uint8_t x, std::uint8_t y) override;
  bool Validate() override;
  void Draw(std::uint8_t mode) override;
  void Load() override;
  void Store() override;
  void Done() override {}
  void ClearText() override { ScrollClear(); }

  // Cursor and editing steps; the cursor stays at column X + 1 + index - first.
  void ScrollLeft();
  void ScrollRight();
  void ScrollHome();
  void ScrollEnd();
  void ScrollDelete();
  void ScrollBackspace();
  void ScrollInsert(std::uint8_t ch);
  void ScrollOverwrite(std::uint8_t ch);
  void ScrollClear();
  void ScrollClick();

  SideBlock Side;

 private:
  // The text window: from index First, Width characters, padded.
  std::string Visible() const;
  // Columns of the text window that the text fills.
  int FilledColumns() const;
  bool MoreLeft() const { return Side.First > 1; }
  bool MoreRight() const { return static_cast<int>(Text.size()) - Side.First >= Width; }
  void DrawMarks(bool focused, std::uint8_t attr) const;
  void PlaceCursor() const;
  void SyncCursorColumn();
  void Redraw();
  bool HeldOn(std::uint8_t column) const;
  void RepeatWhileHeldOnMark(std::uint8_t column, bool toRight);
  void FollowMouseInText();
};

}  // namespace toolkit
