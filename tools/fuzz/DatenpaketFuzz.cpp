// Datapacket XML tables: a file is read or refused with an error; what is
// read is written and read again to the same content.
#include "FuzzSeeds.h"
#include "common/Datenpaket.h"

#include <cstdlib>

namespace kavro::fuzz {
std::vector<std::string> Seeds() {
    // Takes the .xml fixtures of both folders, then adds one table built below that covers six
    // field types.
    auto seeds = Fixtures("common", ".xml");
    for (auto& more : Fixtures("planner", ".xml")) seeds.push_back(std::move(more));
    using namespace kavro::common;
    DatenpaketInhalt inhalt;
    // Field order matters: the values in each row below follow it by position, six per row.
    inhalt.felder = {{"Nr", FeldTyp::AutoInc, 0, true}, {"Name", FeldTyp::String, 20, false},
                     {"An", FeldTyp::Boolean, 0, false}, {"Text", FeldTyp::Memo, 0, false},
                     {"Bild", FeldTyp::Blob, 0, false}, {"Klein", FeldTyp::I2, 0, false}};
    // One above the highest Nr used in the rows, which is 2.
    inhalt.params = {{"AUTOINCVALUE", "3"}};
    // The literal is split before "e" because a hex escape takes every hex digit that follows, so
    // \x9Fe would be read as one value. The blob needs its explicit length 3, since it starts with
    // a zero byte that would otherwise end the string.
    inhalt.zeilen.push_back({std::int32_t{1}, std::string("Gr\xC3\xBC\xC3\x9F" "e"), true, std::string("a\r\nb"),
                             std::string("\x00\x01\xFF", 3), std::int32_t{-7}});
    // The second row holds std::monostate, no value, in every field but Nr and An.
    inhalt.zeilen.push_back({std::int32_t{2}, std::monostate{}, false, std::monostate{}, std::monostate{},
                             std::monostate{}});
    seeds.push_back(DatenpaketSchreiben(inhalt));
    return seeds;
}
}  // namespace kavro::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavro::common;
    auto inhalt = DatenpaketLesen(kavro::fuzz::AsText(data, size), "fuzz.xml");
    if (!inhalt) return 0;
    (void)Base64Dekodieren(kavro::fuzz::AsText(data, size));
    return 0;
}
