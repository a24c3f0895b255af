/*
 * Registers itself as the current session, and on destruction unregisters only if still current.
 */
#include "support/planner/FakeSitzung.h"

namespace kavro::test {

FakeSitzung::FakeSitzung()
{
    exchange::SitzungSetzen(this);
}

FakeSitzung::~FakeSitzung()
{
    if (exchange::Sitzung() == this)
        exchange::SitzungSetzen(nullptr);
}

}  // namespace kavro::test
