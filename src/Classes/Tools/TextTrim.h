#pragma once

#include <QString>

// Removes the characters up to and including the blank (control characters and blanks) at both
// ends; other white space of Unicode stays, as stored files expect.
QString TrimSpaceAndControl(const QString& iText);
