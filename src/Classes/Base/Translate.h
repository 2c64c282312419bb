#pragma once

#include <QString>

// The text domain of the program's message catalogues.
inline constexpr const char* kTextDomain = "Trevalon";

// The user's-language form of an English message text, looked up in the "Trevalon" catalogue;
// the text itself when there is no catalogue or no translation. Thread-safe.
QString Translate(const char* iText);
