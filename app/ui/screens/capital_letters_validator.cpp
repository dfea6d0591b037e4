#include "ui/screens/capital_letters_validator.h"

QValidator::State CapitalLettersValidator::validate(QString& input, int& position) const {
    // A capital may be longer than its letter ("ß" becomes "SS"): the cursor follows the text
    // before it.
    position = static_cast<int>(input.left(position).toUpper().size());
    input = input.toUpper();
    return Acceptable;
}
