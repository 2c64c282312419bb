#pragma once

#include "Classes/Instance/TInstanceTest.h"

#include "Playlist/IAction.h"
#include "Playlist/IActionList.h"

#include <QStringList>

// Instances with the real action classes, lists and events, and the helpers the editors' tests
// share.
class TActionEditorTest : public TInstanceTest {
protected:
  void SetUp() override;
  // The instance with every action class, or with the action list and one action class only.
  void CreateActionInstance(int iPlaylists = 2);
  void CreateSingleActionInstance();
  Ref<IAction> NewAction(const QString& iClassID);
  // Each action's title, or its caption when it has none.
  static QStringList Names(const Ref<IActionList>& iList);
};
