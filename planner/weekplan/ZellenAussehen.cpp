/*
 * Picks the colours, text, icons and marks of one plan cell from its object and the current play
 * state. The first match wins: manual start, playing block, scheduled block, then the object's own
 * or day colour. The result is a plain value, but a day colour chosen here is also written into
 * the object.
 */
#include "planner/weekplan/ZellenAussehen.h"

namespace kavro::planner::weekplan {

std::int32_t StartMarkeFarbe(StartMarke marke) {
  switch (marke) {
    case StartMarke::NachClipende: return kFarbeNachClipende;
    case StartMarke::NachBlockende: return kFarbeNachBlockende;
    case StartMarke::Keine: break;
  }
  return 0;
}

ZellenAussehen ZelleBestimmen(TTabellenObject* o, const ZellenLage& lage, const std::string& gridText) {
  ZellenAussehen a;
  if (!o) return a;
  a.Zeichnen = true;
  a.Text = o->bHilfslinienObjekt ? gridText : o->Text;
  a.Hintergrund = o->iFarbe;
  a.Schrift = o->iSchriftFarbe;
  const PlanAnzeigeFarben& f = lage.Farben;

  // ScriptID > 0 keeps an entry with ID 0 from matching ManuellerStartID 0, which means none.
  const bool manuell = o->bManuellerStart || (o->ScriptID > 0 && o->ScriptID == lage.ManuellerStartID);
  if (manuell) {
    a.Hintergrund = lage.ManuellAlsHilfslinie ? f.FarbeHilfslinie : f.FarbeManuellStart;
    a.Schrift = lage.ManuellAlsHilfslinie ? f.FontFarbeHilfslinie : f.FontFarbeManuellStart;
  } else if (o->ScriptID != 0) {
    const bool laeuft = lage.LaufendScriptNr != 0 && o->ScriptID == lage.LaufendScriptNr;
    const bool geplant = lage.AktuellScriptNr != 0 && o->ScriptID == lage.AktuellScriptNr;
    if (laeuft) {
      a.Hintergrund = f.FarbeAktuell;
      a.Schrift = f.FontFarbeAktuell;
    } else if (geplant) {
      a.Hintergrund = f.FarbeIgnoriert;
      a.Schrift = 0;
    } else if (o->iFarbe == -1) {
      const bool ungerade = o->Tag % 2 == 1;
      o->iFarbe = a.Hintergrund = ungerade ? f.Farbe2 : f.Farbe1;
      o->iSchriftFarbe = a.Schrift = ungerade ? f.FontFarbe2 : f.FontFarbe1;
    }
  }
  if (o->bHilfslinienObjekt) a.Schrift = f.FontFarbeHilfslinie;
  a.Fett = o->bMarkiert;
  // An object with ID 0 gets no icon, mark or frame, even when bMarkiert made it bold.
  if (o->ID == 0) return a;

  a.Wiederholen = o->iWiederholen == -1;
  a.Audio = o->bAudio;
  // The block-end mark wins when both flags are set.
  if (o->bNachBlockende)
    a.Marke = StartMarke::NachBlockende;
  else if (o->bNachClipende)
    a.Marke = StartMarke::NachClipende;
  a.Ecke = o->bUeberschnitten;
  a.Rahmen = o->bMarkiert;
  return a;
}

}  // namespace kavro::planner::weekplan
