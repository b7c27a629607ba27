// U: takes back the last change this run stored (UndoHistory), after asking,
// in a merged, logged write that puts back only the fields that still hold
// what this run stored. The record it was made on is shown afterwards.
#pragma once

namespace editor {

// With nothing left to undo, a note on row 24. A step whose fields another
// program has all changed since is told and dropped; one the operator
// declines stays for the next U.
void UndoLastChange();

}  // namespace editor
