#pragma once
// Whether two names given on a command line lead to one file, however they are
// spelt (relative or absolute, through links, hard links): a tool must never
// write one of its files over another, least of all over its input.
#include <string>

namespace kavro::tools {

// True when both names exist and are one file, or when a name that does not
// exist yet resolves to the same path as the other.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace kavro::tools
