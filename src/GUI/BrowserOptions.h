#pragma once

#include "Classes/Formats/TrevalonGUITypes.h"

class IConfiguration;

// The browser options ("gui"/"Browser", one on/off key per option) that the browser host, its panes,
// the station's window and the "GUI\Browser" page share.
inline constexpr TBrowserOptions kDefaultBrowserOptions{
    boVisibleAtStartup, boFileDuration,  boDirectoryAutoUpdate, boDirectoryReadOnly,
    boSearchHistory,    boSearchAutoComplete};

TBrowserOptions ReadBrowserOptions(IConfiguration& iConfig);
// Replaces the section's option keys with the set's.
void WriteBrowserOptions(IConfiguration& ioConfig, TBrowserOptions iOptions);
