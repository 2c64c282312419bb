/*
 * Leads a user from a playlist to the mixdown dialog: unsuitable items are sorted out and
 * confirmed first, and the dialog sees only what is left.
 */
#include "modules/Mixdown/GUI/TMixdownGUIModule.h"

#include "modules/Mixdown/GUI/TBassMixdownForm.h"
#include "modules/Mixdown/PlaylistMixdown.h"

#include "GUI/MessageDialogs.h"

#include "Classes/Base/Translate.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Playlist/IPlaylist.h"

const TInstanceObjectClass& TMixdownGUIModule::ClassInfo() {
  // The mixdown's name and ID: the program knows one mixdown module, whichever half a build links.
  const TInstanceObjectClass& mixdown = TMixdownModule::ClassInfo();
  static const auto info = TInstanceObjectClass::Declare<TMixdownGUIModule, TMixdownModule>(
      mixdown.Name(), {ClassIDAttribute(mixdown.ClassID()), ClassDescriptionAttribute(QStringLiteral("Mixdown"))});
  return info;
}

void TMixdownGUIModule::MixdownPlaylistInteractive(const Ref<IPlaylist>& iItems) {
  QStringList leftOut;
  const Ref<IPlaylist> items = CollectMixdownItems(Instance(), iItems, leftOut);
  if (!leftOut.isEmpty() &&
      !ConfirmYesNo(Translate("The following items are not suitable for mixdown:") + QStringLiteral("\n\n") +
                        leftOut.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + Translate("Ignore them and continue?"),
                    true))
    return;
  // Also reached when each item was left out and the user agreed to go on, or when iItems is null.
  if (items->GetCount() == 0) {
    ShowMessage(Translate("Playlist is empty."));
    return;
  }
  // exec() returns when the dialog closes; the form's destructor then writes the preferences.
  TBassMixdownForm form(nullptr, Instance(), items);
  form.exec();
}
