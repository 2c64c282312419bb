/*
 * Fills a table with the addresses of the library's entry points and hands it out through
 * VendorLibrary::LoadOnce, so that callers reach the console only through these pointers.
 */
#include "modules/Airlite/AirliteLibrary.h"

#include "Classes/Tools/VendorLibrary.h"

const TAirliteLibrary* LoadAirliteLibrary() {
  return VendorLibrary::LoadOnce<TAirliteLibrary>("libairlite.so", [](void* iHandle, TAirliteLibrary& oEntries) {
    using VendorLibrary::Entry;
    // The chain stops at the first entry not found and yields false, so a partly filled table
    // never counts as loaded.
    return Entry(iHandle, "airlite_open", oEntries.Open) && Entry(iHandle, "airlite_close", oEntries.Close) &&
           Entry(iHandle, "airlite_register_callback", oEntries.RegisterCallback) &&
           Entry(iHandle, "airlite_unregister_callback", oEntries.UnregisterCallback) &&
           Entry(iHandle, "airlite_ctrl_led", oEntries.CtrlLed) &&
           Entry(iHandle, "airlite_ctrl_led_blink", oEntries.CtrlLedBlink) &&
           Entry(iHandle, "airlite_track_state", oEntries.TrackState);
  });
}
