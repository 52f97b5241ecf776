#pragma once

namespace skarvel::gpx {

// True for letters and digits of any script: characters with the Unicode property Alphabetic or
// of a numeric general category (Nd, Nl, No).
bool is_unicode_alphanumeric(char32_t c);

}
