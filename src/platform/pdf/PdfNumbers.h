#pragma once
// Numbers as a PDF content stream writes them: fixed point, no exponent, at most a few
// decimals, trailing zeros dropped ("12", "-0.5", "583.375"). Written by integer arithmetic:
// a page holds thousands of them, and the C library's general formatter costs more than the
// rest of the page writing.

#include <string>

namespace vornel::pdf {

// Appends `value` rounded to `decimals` decimals (0 to 6); a value that is not finite is
// written as 0, one beyond a billion as a billion.
void AppendNumber(std::string& out, double value, int decimals = 3);

// Appends an integer.
void AppendInteger(std::string& out, long long value);

}  // namespace vornel::pdf
