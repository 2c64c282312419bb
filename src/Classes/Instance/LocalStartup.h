#pragma once

#include <QString>

// What the start-up takes from "LocalSettings.ini" beside the program before the root folder is
// known.
struct TLocalStartup {
  // Key "Mode" of section "Run".
  QString Mode;
  // The local setting "RootFolder" (ends with "/" when set).
  QString RootFolder;
  // The local setting "Locale": the folder of the translation catalogues.
  QString LanguageFolder;
  // Key "Locale" of section "Run", when the file has it.
  QString Language;
  bool HasLanguage = false;

  static TLocalStartup Read(const QString& iLocalSettingsFile);
  // The language code: the local settings' own, else key "Locale" of section "General" of the
  // root folder's "config/GUI.ini".
  QString LanguageFor(const QString& iRootFolder) const;
};
