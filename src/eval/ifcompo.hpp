#pragma once

#include <string_view>

namespace kavren {

// The slot (1..NUMVAR) of the evaluator variable called name, compared whole
// (trailing blanks cut); 0 when there is none.
int ifcompo(std::string_view name);

// The slot of the evaluator variable named by word field ipos of the record
// just read (COMPONENT=name); 0 when there is none or the field is no word.
// A word longer than 8 characters is looked up by its whole text when the
// reader kept it, that is when it is the last word field of its record;
// otherwise by the 8 characters the field keeps.
int ifcompo_field(int ipos);

}  // namespace kavren
