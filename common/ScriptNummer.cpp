/*
 * One version test decides both the number written and the column searched, so the two switch
 * together.
 */
#include "common/ScriptNummer.h"

namespace kavro::common {

bool ScriptNummerNachScriptID(std::int32_t scriptVersion) { return scriptVersion >= kScriptIDSchwelle; }

std::int32_t ScriptNummer(std::int32_t id, std::int32_t scriptID, std::int32_t scriptVersion) {
  if (!ScriptNummerNachScriptID(scriptVersion)) return id;
  // From version 8000510 on, id 7 with scriptID 42 gives 42, with scriptID 0 it gives 7.
  return scriptID != 0 ? scriptID : id;
}

const char* ScriptNummerSpalte(std::int32_t scriptVersion) {
  return ScriptNummerNachScriptID(scriptVersion) ? "ScriptID" : "ID";
}

}  // namespace kavro::common
