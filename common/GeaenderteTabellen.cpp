/*
 * Keeps a process-wide list of dataset names, in the order they were marked, which adding and
 * removing change only while XMLGeaendertGesperrt is false; lookups work in either state.
 */
#include "common/GeaenderteTabellen.h"

#include <algorithm>

namespace kavro::common {

bool XMLGeaendertGesperrt = false;

namespace {

std::vector<std::string>& liste()
{
    static std::vector<std::string> l;
    return l;
}

}  // namespace

void XMLGeaendertSetzen(std::string_view name)
{
    if (XMLGeaendertGesperrt || XMLGeaendert(name))
        return;
    liste().emplace_back(name);
}

bool XMLGeaendert(std::string_view name)
{
    return !name.empty() && std::find(liste().begin(), liste().end(), name) != liste().end();
}

void XMLGeaendertEntfernen(std::string_view name)
{
    if (XMLGeaendertGesperrt)
        return;
    auto& l = liste();
    l.erase(std::remove(l.begin(), l.end(), name), l.end());
}

// The reference is live, not a copy: marking or removing a name during a loop over it invalidates
// the loop's iterators.
const std::vector<std::string>& XMLGeaendertListe()
{
    return liste();
}

}  // namespace kavro::common
