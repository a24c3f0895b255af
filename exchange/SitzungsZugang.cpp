/*
 * Holds the process-wide session pointer atomically; it does not own the object, which must
 * outlive its use.
 */
#include "exchange/SitzungsZugang.h"

#include <atomic>

namespace kavro::exchange {

namespace {
std::atomic<SitzungsZugang*> g_sitzung{nullptr};
}

SitzungsZugang* Sitzung() { return g_sitzung.load(); }
void SitzungSetzen(SitzungsZugang* sitzung) { g_sitzung.store(sitzung); }

}  // namespace kavro::exchange
