#include "editor/undo.h"

#include <span>
#include <string>
#include <vector>

#include "display/utils.h"
#include "editor/database.h"
#include "editor/field_display.h"
#include "editor/presentation.h"
#include "editor/screen.h"
#include "editor/state.h"
#include "editor/store.h"
#include "toolkit/windows/dialogs.h"

namespace editor {
namespace {

constexpr std::uint8_t kYes = 1;
constexpr char kTitle[] = " Undo ";
// A list line: the label in a column of its own, then the values.
constexpr std::size_t kLabelColumn = 3;
constexpr std::size_t kValueColumn = 17;

bool IsName(PlayerField field) { return field == PlayerField::RealName || field == PlayerField::GameName; }

std::string ValueShown(const PlayerRecord& record, PlayerField field) {
  return ShownValue(field, FieldValue(record, field));
}

std::string RecordText(std::uint16_t record) { return "record " + display::NumberText(record + 1); }

std::string LabelColumn(PlayerField field) {
  std::string text = std::string(kLabelColumn, ' ') + FieldLabel(field);
  text.resize(std::max(text.size() + 1, kValueColumn), ' ');
  return text;
}

// The fields another program changed since, with what they hold now.
void AddLeft(toolkit::DialogText& text, const std::vector<PlayerField>& left, const PlayerRecord& now) {
  for (PlayerField field : left) text.Markup("|" + LabelColumn(field) + "now ").Literal(ValueShown(now, field));
}

// "Put Gems of record 3 back from 4,321 to 1,234?" for one number; a list
// for names (too wide for one line) and for a reset's fields.
toolkit::DialogText Question(const UndoStep& step, const std::vector<PlayerField>& back,
                             const std::vector<PlayerField>& left, const PlayerRecord& now) {
  toolkit::DialogText text;
  if (back.size() == 1 && !IsName(back.front())) {
    const PlayerField field = back.front();
    text.Markup(std::string("Put ") + FieldLabel(field) + " of " + RecordText(step.record) + " back from ")
        .Literal(ValueShown(now, field))
        .Markup(" to ")
        .Literal(ValueShown(step.before, field))
        .Markup("?");
  } else {
    text.Markup("Put " + RecordText(step.record) + " back?");
    for (PlayerField field : back) {
      text.Markup("|" + LabelColumn(field)).Literal(ValueShown(now, field));
      if (IsName(field))
        text.Markup("|" + std::string(kValueColumn, ' ') + "to ");
      else
        text.Markup(" to ");
      text.Literal(ValueShown(step.before, field));
    }
  }
  if (!left.empty()) {
    text.Markup("|Another program changed " + std::string(left.size() == 1 ? "this" : "these") +
                " since; left as stored:");
    AddLeft(text, left, now);
  }
  return text;
}

std::string Labels(const std::vector<PlayerField>& fields) {
  std::string text;
  for (PlayerField field : fields) text += (text.empty() ? "" : ", ") + std::string(FieldLabel(field));
  return text;
}

}  // namespace

void UndoLastChange() {
  if (UndoHistory.empty()) {
    ShowNote("  `0Nothing left to undo: this run has stored no other change.");
    return;
  }
  const UndoStep step = UndoHistory.back();
  RecordBytes bytes{};
  std::uint32_t read = 0;
  ReadRecordRun(step.record, std::span(&bytes, 1), read);
  if (read == 0) {
    Shown().Message(kTitle, toolkit::DialogText("The file no longer holds " + RecordText(step.record) +
                                                ":|nothing is put back."));
    UndoHistory.pop_back();
    return;
  }
  const PlayerRecord now = ParseRecord(bytes);
  std::vector<PlayerField> back, left;
  for (PlayerField field : step.fields) (FieldDiffers(now, step.after, field) ? left : back).push_back(field);
  if (back.empty()) {
    toolkit::DialogText text("Another program changed " + RecordText(step.record) +
                             " since this run did;|nothing is put back:");
    AddLeft(text, left, now);
    Shown().Message(kTitle, text);
    UndoHistory.pop_back();
    return;
  }
  if (Shown().AskYesNo(kTitle, Question(step, back, left, now)) != kYes) return;
  UndoHistory.pop_back();

  // The record the change was made on is the one the operator now wants to
  // see: the undo is shown there, as stored after it.
  CurrentRecordIndex = step.record;
  CurrentPlayer = now;
  SeenPlayer = now;
  for (PlayerField field : back) CopyField(CurrentPlayer, step.before, field);
  const StoreOutcome outcome = StoreUndoneFields(now);
  DrawEditorScreen();
  // Changed between the question and the write: left as the other program
  // stored it.
  std::vector<PlayerField> late;
  for (PlayerField field : back)
    if (FieldDiffers(CurrentPlayer, step.before, field)) late.push_back(field);
  if (outcome.logError != 0 || !outcome.changedElsewhere.empty())
    ShowStoreNotes(outcome);
  else if (!late.empty())
    ShowNote("  `0Another program changed `@" + Labels(late) + " `0meanwhile: left as stored.");
  else
    ShowNote("  `0Undone in " + RecordText(step.record) + ": " + Labels(back) + ".");
}

}  // namespace editor
