#pragma once
// The per-PC working folder "Data/<host>_<user>" holds the tables of the plan
// a planning program has open. Two planning programs of one user on one PC can
// run at once (each with its own HOME); each keeps its tables in a folder of its
// own: the first takes "<host>_<user>", a second one, while the first runs,
// "<host>_<user>_2", and so on. A program holds its folder while it runs (a lock
// on the hidden file ".<folder name>.lock" beside it, which the kernel frees
// when the program ends, also by a crash), and no other program takes or
// removes a folder that is held. The lock file names its holder: a program
// killed while it was starting another one leaves that child a copy of the
// open lock file for a moment, and the next start waits for that moment
// instead of taking a second folder beside the killed program's work.
#include <filesystem>
#include <functional>

namespace kavro::common {

// Takes the working folder for this program: `ordner`, or the first free one
// of "<ordner>_2", "<ordner>_3", ... while other programs hold those before it.
// A second call gives up the folder taken before. Returns the folder taken;
// `ordner` itself when no lock can be made (a data folder that takes no file):
// then nothing is held, as before there were two programs.
std::filesystem::path ArbeitsordnerBelegen(const std::filesystem::path& ordner);

// Runs `entfernen` when this program holds `ordner` or no program does; false,
// with nothing run, while another program holds it. The folder stays held by
// this program.
bool ArbeitsordnerAlleinEntfernen(const std::filesystem::path& ordner, const std::function<void()>& entfernen);

// Gives the folder up (the program's end; tests).
void ArbeitsordnerFreigeben();

}  // namespace kavro::common
