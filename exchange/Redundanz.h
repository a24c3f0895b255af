#pragma once
// The slave check: connects to a slave and decides whether it may serve the
// current master (same kind, enough memory and teletext pages, archive dates
// that fit), adjusting the slave's own INI where the rules allow it. The
// rules themselves live in RedundanzRegeln.h, the slave's INI in SlaveIni.h;
// the background reconcile of slaves is in SlaveAbgleich.h.
#include "common/Records.h"
#include "exchange/RedundanzRegeln.h"
#include "exchange/SitzungsAnzeige.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace kavro::exchange {

// The master's device record copied by the callers of the slave check before
// they make a slave current; its ControlerArt, Speicherklasse and
// VideotextSeiten are what a slave must offer.
common::KavroGeraet& oKavroM();

// Checks slave iSlave for the master described by oKavroM. index: the
// slave's section in the device list when it is not listed as a slave
// (-1: not configured). bZumEntfernen: only reach the slave (for removing
// it). bZumHinzufuegen is not used. bVerbindung tells whether the slave was
// reached, bSlaveLeeren that it must be emptied before it can serve,
// iErrorCode and sError the refusal. Usable: the slave stays the current,
// connected device; otherwise its session is ended. The master's archive
// path and the master's session data (its INI, players, memory list) are
// kept as they were.
bool SlavePruefen(std::int32_t iSlave, bool& bVerbindung, std::string& sError, common::KavroGeraet& oKavroM,
                  bool& bSlaveLeeren, int& iErrorCode, SitzungsAnzeige* objGauge, std::int32_t index,
                  bool bZumEntfernen, bool bZumHinzufuegen);

// The master's archive date ([Archiv] "ArchivErstellt" of the archive's
// "Archiv.ini"); when it has none, the archive folder's date, written there.
std::string MasterArchivDatum();

// The marker a running slave reconcile of that slave holds: App/Data/Slaveabgleich<n>.
std::filesystem::path SlaveAbgleichMarke(std::int32_t slave);

}  // namespace kavro::exchange
