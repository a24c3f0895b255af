#pragma once
// Error codes of the platform layer. Callers that report a code of their own
// (a device or converter code) map these at their edge; the texts of the
// errors name the file or character concerned.

namespace kavro::platform {

inline constexpr int kErrUnmappable = 1;       // character not in the code page
inline constexpr int kErrFileIo = 2;           // a file could not be read or written
inline constexpr int kErrNotFound = 3;         // a file or folder does not exist
inline constexpr int kErrLocked = 4;           // a lock is held by someone else
inline constexpr int kErrBadPath = 5;          // a stored path cannot be mapped here
inline constexpr int kErrSpawn = 6;            // a child program could not be started
inline constexpr int kErrInvalidName = 7;      // a name or value cannot stand in a profile file
inline constexpr int kErrProgramMissing = 1023;  // the program file does not exist

}  // namespace kavro::platform
