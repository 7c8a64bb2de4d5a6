#pragma once

#include <string_view>

namespace kavren {

// The slot (1..NUMVAR) of the evaluator variable called name, compared whole
// (trailing blanks cut); 0 when there is none.
int ifcompo(std::string_view name);

// The slot of the evaluator variable named by word field ipos of the record
// just read (COMPONENT=name), looked up by the field's whole text; 0 when
// there is none or the field is no word.
int ifcompo_field(int ipos);

}  // namespace kavren
