// A field narrower than the numbers it shows: the step field's 80 pixels of
// the layout hold "0,0078125" but not "5,96046447753906E-8", whose exponent
// a scrolled view would hide, so that the step read as about 6. The field
// keeps its place and size and its text stays exactly as written; its font
// shrinks until the whole text fits, and grows back for a short text.
#pragma once

class QLineEdit;

namespace zevlon {

// From now on, every text of `field` is shown whole, in the field's present
// font or a smaller size of it.
void KeepTextWhole(QLineEdit& field);

}  // namespace zevlon
