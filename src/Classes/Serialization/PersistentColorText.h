#pragma once

#include <QString>

#include <cstdint>

// The colour forms of persistent fields, kept apart from the object-model headers because both
// declare the colour type and its "no colour" value.
QString PersistentColorToText(std::int32_t iColor);
std::int32_t PersistentTextToColor(const QString& iText, std::int32_t iDefault);
