// What the form loop's three files (form_loop.cpp runs the form,
// form_focus.cpp moves the focus, form_drawing.cpp paints) share, for them
// alone.
#pragma once

#include <cstdint>

#include "toolkit/forms/form_manager.h"

namespace toolkit {

inline FormRec& Form() { return *ActiveForm; }
inline FormField* Current() { return ActiveForm->Current(); }

// The field's neighbour in the direction (form_loop.h's kDirection...).
std::uint8_t Neighbour(const FieldRec& field, std::uint8_t direction);
// The focus has come to the field: it is drawn so, with its label and its
// message.
void ShowFocusArrived(FormField& field);

}  // namespace toolkit
