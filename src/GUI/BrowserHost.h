#pragma once

#include "Classes/Base/Ref.h"

class IInstanceData;
class QWidget;
class TBaseInstanceForm;

// A new browser host (an IBrowserHostWindow) owned by iOwner, made through the first factory
// record registered under IBrowserHostFormAdapter, with tabs when the browser options ask for the
// old style; nullptr when no loaded module has a host. Main thread.
TBaseInstanceForm* CreateBrowserHost(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
