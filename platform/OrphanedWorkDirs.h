#pragma once
// The work folders of processes that died without their end.

namespace kavro::platform {

// Removes the work folders (privateWorkDir) of processes that died without
// their end (kill -9, a crash) with what they hold, and the user's folder when
// that is left empty, without making a folder of its own: for a program that
// makes its work folder only when it first converts something, at its start,
// so that what a killed earlier run and its tools left (converted pictures, an
// ImageMagick pixel cache) does not wait for the next conversion. A folder of
// a running process stays.
void removeOrphanedWorkDirs();

}  // namespace kavro::platform
