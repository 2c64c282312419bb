#pragma once

#include "Classes/Base/Ref.h"

#include <QByteArray>

class IStrings;

// The parameter lines of a URL-encoded text (a query string, or a form body followed by "&" and
// the query string): cut at every "&"; in each piece "+" becomes a blank and percent escapes become
// bytes, which are read in the character set that iContentType names (UTF-8 without one, and
// Windows-1252 for bytes that are not valid UTF-8). Each piece is one line, name=value or the bare
// word; an empty piece between two "&" is an empty line, a trailing "&" adds nothing.
Ref<IStrings> ParseRequestParams(const QByteArray& iText, const QByteArray& iContentType);

// Whether the media type of a Content-Type header, without its parameters, is iMediaType (letter
// case ignored).
bool HasMediaType(const QByteArray& iContentType, const QByteArray& iMediaType);
