#pragma once

struct sqlite3;

// Registers "W32CompareNoCase" (case-insensitive comparison of Unicode text), which existing
// schemas name in their column definitions and indexes, and the function "casefold" (a text's
// Unicode case folding, as QString::toCaseFolded gives it): SQLite's own LOWER and LIKE fold ASCII
// letters only.
void RegisterSQLiteCollations(sqlite3* iHandle);

// The collation's order: negative, 0 or positive as in strcmp, for UTF-8 texts.
int SQLiteCompareNoCase(const char* iLeft, int iLeftLength, const char* iRight, int iRightLength);
