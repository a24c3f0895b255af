#pragma once
// Exit codes wider than the 8 bits a Linux process status keeps.
//
// Programs whose codes can exceed 255 exit with the low byte of the code, or
// 255 when that byte is 0 and the code is not, so a failure never reads as
// success. When the code does not fit, the program also writes
// "ExitCode=<decimal>" as the last line of its standard error; a caller that
// captured that stream recovers the full code with fullExitCode().
#include <string>
#include <string_view>

namespace kavro::platform {

// The status byte to hand to exit() for a program code.
int exitStatusFor(int code);

// True when the code needs the "ExitCode=" line on standard error.
bool exitCodeNeedsTrailer(int code);

// The trailer line (with its newline) for a code; empty when it fits.
std::string exitCodeTrailer(int code);

// The full code from a child's status byte and its captured standard error:
// the value of a last "ExitCode=" line when there is one, else the status.
int fullExitCode(int status, std::string_view capturedStderr);

}  // namespace kavro::platform
