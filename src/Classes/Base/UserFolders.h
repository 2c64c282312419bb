#pragma once

#include <QString>

// Well-known folders, by the XDG conventions of the desktop (user-dirs.dirs, XDG_*_HOME).
enum TUserFolder : int {
  ufHome,
  ufDesktop,
  ufDocuments,
  ufMusic,
  ufPictures,
  ufVideos,
  ufDownloads,
  ufTemplates,
  ufAppData,       // per-user program data (XDG_DATA_HOME)
  ufConfig,        // per-user settings (XDG_CONFIG_HOME)
  ufCache,         // per-user cache (XDG_CACHE_HOME)
  ufCommonAppData  // data shared by all users of the machine
};

// The folder's path without trailing "/"; empty text when the desktop defines none.
QString GetUserFolder(TUserFolder iFolder);

// The folder behind a Windows shell folder number (CSIDL) as older configuration files name them;
// empty text for numbers without a Linux counterpart.
QString GetSpecialFolder(int iFolderNumber);
// The all-users application data folder (/var/lib).
QString GetCommonAppDataFolder();
