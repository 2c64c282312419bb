/*
 * Binds the entries of the console's library to the function pointers of one shared table and
 * returns that table, or null when this fails.
 */
#include "modules/Airence/AirenceLibrary.h"

#include "Classes/Tools/VendorLibrary.h"

const TAirenceLibrary* LoadAirenceLibrary() {
  return VendorLibrary::LoadOnce<TAirenceLibrary>("libairence.so", [](void* iHandle, TAirenceLibrary& oEntries) {
    using VendorLibrary::Entry;
    // The chain stops at the first entry that is not found and then yields false. A pointer added
    // to TAirenceLibrary needs its own link here, or nothing fills it.
    return Entry(iHandle, "airenceOpen", oEntries.Open) && Entry(iHandle, "airenceClose", oEntries.Close) &&
           Entry(iHandle, "airenceSetLed", oEntries.SetLed) &&
           Entry(iHandle, "airenceSetLedBlink", oEntries.SetLedBlink) &&
           Entry(iHandle, "airenceSetControlSignalChangeCB", oEntries.SetControlSignalChangeCB) &&
           Entry(iHandle, "airenceClearControlSignalChangeCB", oEntries.ClearControlSignalChangeCB) &&
           Entry(iHandle, "airenceSetEncoderChangeCB", oEntries.SetEncoderChangeCB) &&
           Entry(iHandle, "airenceClearEncoderChangeCB", oEntries.ClearEncoderChangeCB) &&
           Entry(iHandle, "airenceSetReadMode", oEntries.SetReadMode) &&
           Entry(iHandle, "airenceEnableLogging", oEntries.EnableLogging);
  });
}
