#pragma once

#include "Classes/Base/Ref.h"

#include <QString>

class IInstanceData;

// Local file names of playlists made on other systems ("C:\Audio\…", "\\server\share\…", names
// written for a file system that ignores letter case) as this system finds them. The path-prefix
// map lives in section "PathMap" of the main configuration: pairs "From1"/"To1", "From2"/"To2", …
// up to the first empty "From"; the first prefix that starts the name (ignoring letter case, "\"
// and "/" alike) is replaced by its target. A name that still names nothing is looked up folder by
// folder ignoring letter case, and "\" become "/". A name that exists as given is returned as given.
QString ResolveForeignPath(const Ref<IInstanceData>& iInstance, const QString& iFilename);
