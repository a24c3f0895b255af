#pragma once
// The number a start line of a play script carries after "/ID:", by which
// the device's play status later names the plan entry it plays. Scripts of a
// version below kScriptIDSchwelle carry the entry's row ID, from it on its
// ScriptID (the row ID while the entry has none). The script writer and
// every reader of such a number go through these functions: a number read
// back then always finds the entry it was written for, also after an entry
// was taken over under another row ID (a manual start's copy takes the
// next free ID).
#include <cstdint>

namespace kavro::common {

// The first play-script version whose start lines carry ScriptIDs.
inline constexpr std::int32_t kScriptIDSchwelle = 8000510;

// Whether the numbers of a script of that version are ScriptIDs.
bool ScriptNummerNachScriptID(std::int32_t scriptVersion);

// What the script writer puts after "/ID:" for an entry.
std::int32_t ScriptNummer(std::int32_t id, std::int32_t scriptID, std::int32_t scriptVersion);

// The plan table's column a number read back is matched with: "ID" or
// "ScriptID".
const char* ScriptNummerSpalte(std::int32_t scriptVersion);

}  // namespace kavro::common
