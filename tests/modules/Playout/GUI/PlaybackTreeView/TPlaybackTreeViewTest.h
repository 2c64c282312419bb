#pragma once

#include "TPlayoutEngineTest.h"

#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"

#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Playlist/IContainerLikePlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include <QApplication>
#include <QItemSelectionModel>

#include <functional>
#include <memory>

// A playlist view of the first playlist of a playout on the no-audio output on the test clock.
class PlaybackTreeViewGui : public TPlayoutEngineTest {
protected:
  void TearDown() override {
    fView.reset();
    TPlayoutEngineTest::TearDown();
  }
  // The view of the first playlist; iRegions effective regions (their names from the instance's
  // settings, which are read before any configuration is written).
  void Open(const std::function<void(IConfiguration&)>& iConfigure = {}, const QByteArray& iRegions = {}) {
    if (!iRegions.isEmpty()) WriteTempFile("config/Trevalon.ini", "[Regions]\r\n" + iRegions);
    StartPlayout(iConfigure);
    // Played items stay in the playlist.
    Control().SetMaxHistoryCount(100);
    fView = std::make_unique<TPlaybackTreeView>(nullptr, fPlayout->GetPlaybackControl(0), Ref<IInstanceData>(fPlayout));
    fView->resize(900, 600);
    fView->show();
    Idle();
  }
  Ref<IPlaylistItem> Item(const QString& iClassID, const QString& iTitle) {
    const Ref<IPlaylistItem> item = CreatePlaylistItem(Ref<IInstanceData>(fPlayout), iClassID);
    item->SetTitle(iTitle);
    return item;
  }
  // A container holding items with these titles.
  Ref<IPlaylistItem> Container(const QString& iTitle, const QStringList& iChildren) {
    const Ref<IPlaylistItem> container = Item("Container", iTitle);
    for (const QString& child : iChildren)
      InterfaceCast<IContainerLikePlaylistItem>(container)->GetPlaylist()->Add(IndexItem(child, 5));
    return container;
  }
  TListTreeNode& Root() { return fView->Model().Root(); }
  TListTreeNode& Top(int iRow) { return *Root().Children.at(iRow); }
  // The top-level rows: "I " and the title of item rows, "U " and the item's title of underrun rows.
  QStringList Rows() {
    QStringList rows;
    for (auto& child : Root().Children) {
      const TPlaylistNodeData& data = PlaylistNodeData(*child);
      rows << (data.NodeType == ntUnderrun ? QStringLiteral("U ") : QStringLiteral("I ")) + data.Item->GetTitle();
    }
    return rows;
  }
  // A row by its titles from the top ("box/y").
  TListTreeNode* Row(const QString& iPath) {
    TListTreeNode* node = &Root();
    for (const QString& title : iPath.split(u'/')) {
      TListTreeNode* found = nullptr;
      for (auto& child : node->Children)
        if (PlaylistNodeData(*child).Item && PlaylistNodeData(*child).Item->GetTitle() == title) found = child.get();
      if (!found) return nullptr;
      node = found;
    }
    return node;
  }
  QString Focused() {
    const TListTreeNode* node = fView->Model().NodeOf(fView->currentIndex());
    return node && node != &Root() ? PlaylistNodeData(*node).Item->GetTitle() : QString();
  }
  // Selects exactly these rows ("box/y" paths), the focus on the first.
  void SelectRows(const QStringList& iPaths) {
    fView->selectionModel()->clearSelection();
    for (const QString& path : iPaths) {
      TListTreeNode* node = Row(path);
      EXPECT_TRUE(node) << path.toStdString();
      if (!node) continue;
      fView->selectionModel()->select(fView->Model().IndexOf(node), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    if (!iPaths.isEmpty() && Row(iPaths.front()))
      fView->selectionModel()->setCurrentIndex(fView->Model().IndexOf(Row(iPaths.front())), QItemSelectionModel::NoUpdate);
  }
  static QStringList Titles(const Ref<IPlaylist>& iList) {
    QStringList titles;
    for (int i = 0; iList && i < iList->GetCount(); ++i) titles << iList->GetItem(i)->GetTitle();
    return titles;
  }
  TPlayerState StateOf(TListTreeNode& ioNode) {
    fView->UpdateNodeCache(ioNode);
    return PlaylistNodeData(ioNode).State;
  }
  // An item of a hard fixed time at 12:00:30, which the clock (11:59:50) reaches only after a gap.
  Ref<IPlaylistItem> FixedItem(const QString& iTitle) {
    const Ref<IPlaylistItem> item = IndexItem(iTitle, 5);
    item->SetTiming(timHard);
    item->SetFixTime(EncodeTime(12, 0, 30, 0));
    return item;
  }
  // The first item plays: the start times are known from now on.
  void StartAutomation() {
    Control().SetAutomation(true);
    Control().AutomationPlay();
    Play(200);
  }
  TTimeValue UnderrunOf(const Ref<IPlaylistItem>& iItem) {
    return Control().GetMetadataOfItem(iItem)->GetCalculatedDuration(cdtUnderrun);
  }
  void Enqueue(const QString& iType, const QVariantList& iData) {
    fView->MessageQueue().EnqueueMessage(MakeRef<TBaseMessage>(iType, iData, Control().GetObjectID()));
  }
  // Lets the window paint what is due (posted paint requests are handled at once, no waiting).
  static void Paint() {
    QApplication::processEvents();
    QApplication::processEvents();
  }

  std::unique_ptr<TPlaybackTreeView> fView;
};
