#pragma once

#include "GUI/Editors/TBaseEditPlaylistItemPageForm.h"
#include "GUI/Editors/TEditPlaylistItemForm.h"

#include "Classes/Instance/TInstanceTest.h"

#include <QStringList>
#include <QTabWidget>

#include <memory>
#include <stdexcept>

// The pages of an item's editor dialog, opened on the test's instance at its first page.
class TEditPlaylistItemPagesTest : public TInstanceTest {
protected:
  void TearDown() override {
    fDialog.reset();
    TInstanceTest::TearDown();
  }

  TEditPlaylistItemForm& OpenDialog(const Ref<IPlaylistItem>& iItem) {
    fDialog = std::make_unique<TEditPlaylistItemForm>(nullptr, false, false, false, omFirst, nullptr, iItem,
                                                       Ref<IInstanceData>(fInstance));
    return *fDialog;
  }

  // The dialog's page of that class; throws when it has none.
  template <class TPage>
  TPage& Page() {
    for (TBaseEditPlaylistItemPageForm* page : fDialog->Pages())
      if (auto* wanted = dynamic_cast<TPage*>(page)) return *wanted;
    throw std::runtime_error("no such page");
  }

  QStringList VisibleTabs() {
    QStringList captions;
    for (int i = 0; i < fDialog->pcMain->count(); ++i)
      if (fDialog->pcMain->isTabVisible(i)) captions.append(fDialog->pcMain->tabText(i));
    return captions;
  }

  std::unique_ptr<TEditPlaylistItemForm> fDialog;
};
