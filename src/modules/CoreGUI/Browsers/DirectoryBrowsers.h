#pragma once

#include "Classes/Base/Ref.h"

#include <QString>

class IInstanceData;
class TBaseBrowserForm;

// A new folder pane on iFolder, made through the first factory record of the folder lists (or,
// iTree, of the folder trees); nullptr when no loaded module has one.
TBaseBrowserForm* CreateDirectoryBrowser(const Ref<IInstanceData>& iInstance, const QString& iFolder, bool iTree);
