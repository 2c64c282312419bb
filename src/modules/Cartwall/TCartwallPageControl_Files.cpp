#include "modules/Cartwall/TCartwallPageControl.h"

#include "modules/Cartwall/TActiveCartwallItemList.h"
#include "modules/Cartwall/TAudioCartwallItem.h"
#include "modules/Cartwall/TCartwallItemList.h"
#include "modules/Cartwall/TCartwallTrigger.h"
#include "Playlist/ICartwallTrigger.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/ISXMLDocument.h"

#include <QFileInfo>

#include <vector>

namespace {

// The action of a trigger of the older format by its "type"; false for a type it does not have.
bool LegacyTriggerAction(const QString& iType, TCartwallTriggerAction& oAction) {
  if (iType == QLatin1String("START"))
    oAction = taStartItem;
  else if (iType == QLatin1String("STOP"))
    oAction = taStopItem;
  else if (iType == QLatin1String("FADE"))
    oAction = taFadeOutItem;
  else
    return false;
  return true;
}

}  // namespace

void TCartwallPageControl::SaveToFile(const QString& iFilename) {
  TUpdateGuard guard(*this);
  GetXMLDoc()->SaveToFile(iFilename, true);
  SetFilename(iFilename);
  SetModified(false);
}

void TCartwallPageControl::LoadFromFile(const QString& iFilename) {
  const Ref<ISXMLNode> root = CreateXMLDocFromFile(iFilename)->GetDocumentElement();
  if (!root) throw EMessage(FormatText(Translate("%s holds no cartwall page"), {iFilename}));
  const QFileInfo file(iFilename);
  TUpdateGuard guard(*this);
  if (file.suffix().toLower() == QLatin1String("trc")) {
    if (const Ref<ISXMLNode> cartwall = root->SelectNode(QStringLiteral("CartWall"))) {
      LoadFromV4XML(cartwall);
      SetCaption(file.completeBaseName());
    }
  } else {
    // Reading empties the page before its carts are created: a cart of a kind the program does
    // not know, half-way through, would leave the page half-filled and, once saved, destroy the
    // good file. The carts are read on their own first, so that such a file changes nothing.
    if (const Ref<ISXMLNode> carts = root->SelectNode(QStringLiteral("CartwallItems")))
      MakeRef<TCartwallItemList>(Instance(), true)->LoadFromXML(carts);
    LoadFromXML(root);
    SetFilename(iFilename);
  }
  SetModified(false);
}

void TCartwallPageControl::LoadFromV4XML(const Ref<ISXMLNode>& iXML) {
  TUpdateGuard guard(*this);
  fItems->Clear();
  const Ref<ISXMLNodeList> nodes = iXML->GetChildNodes();
  // The cart ID of every child node that made a cart: triggers name their targets by position.
  std::vector<QString> cartIDs(std::size_t(nodes->GetCount()));
  std::vector<Ref<ICartwallTrigger>> triggers;
  for (int i = 0; i < nodes->GetCount(); ++i) {
    const Ref<ISXMLNode> cartSlot = nodes->GetItem(i);
    if (cartSlot->GetNodeName() != QLatin1String("CartSlot")) continue;
    const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
    Ref<ICartwallItem> cart;
    const Ref<ISXMLNodeList> children = cartSlot->GetChildNodes();
    for (int j = 0; j < children->GetCount(); ++j) {
      const Ref<ISXMLNode> child = children->GetItem(j);
      const QString name = child->GetNodeName();
      if (name == QLatin1String("Stack") || name == QLatin1String("Content")) {
        playlist->LoadFromXML(child);
        if (playlist->GetCount() == 0) continue;
        TPoint spot;
        if (!GetFirstFreeSpot({0, 0}, spot)) break;
        cart = MakeRef<TAudioCartwallItem>(Instance(), playlist->GetItem(0));
        cart->SetRect({spot.X, spot.Y, spot.X + 1, spot.Y + 1});
        fItems->Add(cart);
        cartIDs[std::size_t(i)] = cart->GetID();
      } else if (name == QLatin1String("Triggers") && cart) {
        const Ref<ISXMLNodeList> entries = child->GetChildNodes();
        for (int k = 0; k < entries->GetCount(); ++k) {
          const Ref<ISXMLNode> entry = entries->GetItem(k);
          TCartwallTriggerAction action = taNothing;
          if (entry->GetNodeName() != QLatin1String("Trigger") ||
              !LegacyTriggerAction(entry->GetAttribute(QStringLiteral("type")), action))
            continue;
          const Ref<TCartwallTrigger> trigger = MakeRef<TCartwallTrigger>(Instance());
          trigger->SetCondition(tcOnStart);
          trigger->SetAction(action);
          trigger->SetOtherItem(entry->GetAttribute(QStringLiteral("player")));
          cart->GetTriggers()->Add(trigger);
          triggers.push_back(trigger);
        }
      }
    }
  }
  for (const Ref<ICartwallTrigger>& trigger : triggers) {
    bool number = false;
    const int target = trigger->GetOtherItem().toInt(&number);
    if (number && target >= 0 && std::size_t(target) < cartIDs.size()) trigger->SetOtherItem(cartIDs[std::size_t(target)]);
  }
}
